#pragma once
// One commit per frame: whatever the game saves during a frame (a purchase saves the coins, the
// price left, the level snapshot and the stage record) reaches the preference store in one
// transaction at the end of the frame's simulation, so a kill finds all of it or none of it.
// The batch is handed to the store's writer thread, so the frame never waits for the commit.
// Once the first frame has run, a batch is always open: a tap handled between two frames (a
// dialog's button) or a scene loaded at the end of one saves with the next frame's batch.
// Saves before the first frame (boot) and the store's close write at once.
#include "platform/core/world.h"

namespace GameFramework {

class SaveBatchModule final : public Engine::WorldModule {
 public:
  void OnFrame(Engine::FramePhase phase, float dt) override;
};

}  // namespace GameFramework
