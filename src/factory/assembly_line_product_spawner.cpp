#include "factory/assembly_line_product_spawner.h"

void AssemblyLineProductSpawner::Initialize() {
  if (_initialized) return;
  _initialized = true;
  _productPool.Initialize();
}

void AssemblyLineProductSpawner::PrewarmPool() {
  if (_poolWoken) return;
  _poolWoken = true;
  if (_initialized) {
    _productPool.WakeIdle();
    return;
  }
  _initialized = true;
  _productPool.Prewarm();
}

AssemblyProduct* AssemblyLineProductSpawner::SpawnProduct() { return _productPool.TakeObject(); }
