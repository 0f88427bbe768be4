/*
 * Retires a product; without a pool it runs the deactivation step itself before hiding the object.
 */
#include "factory/assembly_product.h"

#include "platform/core/game_object.h"

void AssemblyProduct::ReturnToPool() {
  if (auto* pool = Pool()) {
    pool->ReturnObject(this);
  } else {
    ReturnItemDeactivation();
    GetGameObject()->SetActive(false);
  }
}
