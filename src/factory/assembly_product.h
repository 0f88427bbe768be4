#pragma once
// A product on a line: a pooled frame that gains its look as the machines work on it. Its look
// and its part mounting live in a separate component on the same object (bicycle, motorcycle,
// old car).
#include "framework/pools.h"
#include "framework/game_stages_type.h"

class AssemblyProduct : public GameFramework::PooledItem<AssemblyProduct> {
 public:
  GameStagesType _stageProductType = GameStagesType::unknown;  ///< the stage it counts toward (designer data)

  GameStagesType StageProductType() const { return _stageProductType; }
  /// Back to its pool; without a pool it is hidden instead.
};
