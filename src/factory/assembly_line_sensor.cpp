/*
 * Turns a physics trigger entry into a product signal, looking for the product on the collider's
 * own object.
 */
#include "factory/assembly_line_sensor.h"

#include "factory/assembly_product.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

void AssemblyLineSensor::OnTriggerEnter(Engine::Collider* other) {
  if (!other) return;
  if (AssemblyProduct* product = other->GetGameObject()->GetComponent<AssemblyProduct>()) OnProductTouch.Invoke(product);
}
