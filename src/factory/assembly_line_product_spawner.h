#pragma once
// Supplies bare products at the head of the belt from its pool.
#include "factory/assembly_product.h"
#include "framework/pools.h"

class AssemblyLineProductSpawner : public Engine::Component {
 public:
  GameFramework::SimplePool<AssemblyProduct> _productPool;  ///< template, size and holder: designer data

  /// Makes the pool's copies (once; a second call adds none).
  void Initialize();
  /// A product from the pool, activated (and so reset to a bare frame).
  AssemblyProduct* SpawnProduct();

 private:
  bool _initialized = false;
};
