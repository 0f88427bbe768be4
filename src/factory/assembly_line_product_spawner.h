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
  /// Makes the pool's products ahead of play, each woken once (see SimplePool::Prewarm), or
  /// wakes them if they are made already; Initialize then makes none.
  void PrewarmPool();

 private:
};
