/*
 * Passes each call straight to the pool, whose once-only setup and prewarm tolerate being asked
 * again.
 */
#include "factory/assembly_line_product_spawner.h"

void AssemblyLineProductSpawner::Initialize() { _productPool.InitializeOnce(); }

void AssemblyLineProductSpawner::PrewarmPool() { _productPool.PrewarmOnce(); }

AssemblyProduct* AssemblyLineProductSpawner::SpawnProduct() { return _productPool.TakeObject(); }
