#pragma once
// One commit per frame: whatever the game saves during a frame (a purchase saves the coins, the
// price left, the level snapshot and the stage record) reaches the preference store in one
// transaction at the end of the frame's simulation, so a kill finds all of it or none of it.
// Saves outside a frame (boot, a scene load) are committed at once, as before.
#include "platform/core/world.h"

namespace GameFramework {

class SaveBatchModule final : public Engine::WorldModule {
 public:
  void OnFrame(Engine::FramePhase phase, float dt) override;
};

}  // namespace GameFramework
