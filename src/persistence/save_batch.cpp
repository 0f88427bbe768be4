#include "persistence/save_batch.h"

#include "platform/store/pref_store.h"

namespace GameFramework {

void SaveBatchModule::OnFrame(Engine::FramePhase phase, float dt) {
  Engine::PrefStore* store = Engine::PrefStore::Shared();
  if (!store) return;
  if (phase == Engine::FramePhase::Input) {
    // A paused world runs only this phase: what the pause menu changed is handed over at once.
    if (dt <= 0.0f) store->CommitBatch();
    store->BeginBatch();
  } else if (phase == Engine::FramePhase::LateSimulation) {
    store->CommitBatch();
    // Taps between frames (a button of a dialog) save into the next frame's batch: the frame
    // thread never writes, and they reach the file with the frame that shows their result.
    store->BeginBatch();
  }
}

}  // namespace GameFramework
