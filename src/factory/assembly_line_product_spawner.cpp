#include "factory/assembly_line_product_spawner.h"

void AssemblyLineProductSpawner::Initialize() {
  if (_initialized) return;
  _initialized = true;
  _productPool.Initialize();
}

AssemblyProduct* AssemblyLineProductSpawner::SpawnProduct() { return _productPool.TakeObject(); }
