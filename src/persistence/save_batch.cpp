#include "persistence/save_batch.h"

#include "platform/store/pref_store.h"

namespace GameFramework {

void SaveBatchModule::OnFrame(Engine::FramePhase phase, float) {
  Engine::PrefStore* store = Engine::PrefStore::Shared();
  if (!store) return;
  if (phase == Engine::FramePhase::Input) store->BeginBatch();
  else if (phase == Engine::FramePhase::LateSimulation) store->CommitBatch();
}

}  // namespace GameFramework
