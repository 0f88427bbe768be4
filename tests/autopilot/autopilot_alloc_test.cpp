// Whole play allocates nothing per frame: all three lines at work, breaking and being repaired,
// with the autopilot walking, loading, unloading and dropping through the joystick. Saving
// frames (a sale's coins, a product's stage count, an upgrade) are counted apart: the save
// itself allocates nothing (tests/persistence/alloc says so exactly: the records go into kept
// buffers and the batch to the store's writer thread, SQLite's commit counted apart here too),
// but what happens in play in such frames still can, once: a pooled client's first walk lists
// its first routine, and a record saved for the first time in the run makes its room. The
// frame in which the worker opens the upgrade dialog on a pad makes rows when the pad's list is
// longer than any the dialog showed before (reopening allocates nothing: the level test of the
// steady round says so); it is counted apart; the upgrades bought there change the lines'
// capacities and the worker's, and play after them must allocate nothing either.
#include <gtest/gtest.h>

#include "autopilot_session.h"
#include "balance/upgrade_dialog_view.h"
#include "platform/core/game_object.h"
#include "platform/store/pref_store.h"
#include "support/allocation_counter.h"

namespace {
/// On the store's writer thread, around each write: what SQLite allocates there is set apart.
void ExemptTheCommit(bool entering, void*) { AllocationCounter::exemptThread = entering; }
}  // namespace

TEST(AutopilotAllocation, SteadyPlayOfAllLinesAllocatesOnlyWhenItSaves) {
  Engine::PrefStore::SetWriterHookForTests(&ExemptTheCommit);
  AutopilotSession::Session game("All lines open", 5);
  ASSERT_TRUE(game.ok) << game.error;
  game.Play(180.0);  // warm-up: every line has risen, built, broken and been repaired
  Engine::PrefStore* store = Engine::PrefStore::Shared();
  ASSERT_TRUE(store);
  const auto before = game.pilot->Stats();
  const int upgradesBefore = game.pilot->Progress().upgrades;
  long savingFramesThatAllocated = 0, savingAllocations = 0, quietFramesThatAllocated = 0, quietAllocations = 0, savingFrames = 0, frames = 0, dialogOpenings = 0;
  auto* dialog = game.world->FindObjectOfType<Gameplay::Balance::UpgradeDialogView>(true);
  ASSERT_NE(dialog, nullptr);
  bool dialogShown = dialog->GetGameObject()->ActiveInHierarchy();
  const double end = game.world->TimeSinceStart() + 240.0;
  while (game.world->TimeSinceStart() < end) {
    const auto flushes = store->FlushCount();
    AllocationCounter::count = 0;
    AllocationCounter::counting = true;
    game.Frame();
    // The writer commits what the frame handed over while the frame goes on; here it is waited
    // for, inside the count, so that anything but the library's commit it allocates is seen.
    store->WaitForWrites();
    AllocationCounter::counting = false;
    ++frames;
    const bool opened = !dialogShown && dialog->GetGameObject()->ActiveInHierarchy();
    dialogShown = dialog->GetGameObject()->ActiveInHierarchy();
    if (opened) {
      ++dialogOpenings;
    } else if (store->FlushCount() != flushes) {
      ++savingFrames;
      savingAllocations += AllocationCounter::count;
      if (AllocationCounter::count > 0) ++savingFramesThatAllocated;
    } else if (AllocationCounter::count > 0) {
      ++quietFramesThatAllocated;
      quietAllocations += AllocationCounter::count;
    }
  }
  Engine::PrefStore::SetWriterHookForTests(nullptr);
  std::printf("%ld saving frames of %ld; SQLite allocated %ld times inside their commits\n", savingFrames, frames,
              AllocationCounter::exempt.load());
  const auto after = game.pilot->Stats();
  EXPECT_GT(after.deliveries, before.deliveries) << "the pilot stood still; the count proves nothing";
  EXPECT_GT(savingFrames, 0) << "nothing was sold or built";
  std::printf("%ld saving frames allocated, %ld times in all\n", savingFramesThatAllocated, savingAllocations);
  EXPECT_EQ(quietFramesThatAllocated, 0) << quietAllocations << " allocations in frames that saved nothing";
  EXPECT_LT(savingFrames * 100, frames) << "saves in more than one frame in a hundred";
  EXPECT_LT(dialogOpenings * 600, frames) << "the upgrade dialog opened more than once in ten seconds";
  EXPECT_GT(game.pilot->Progress().upgrades, upgradesBefore) << "no upgrade bought: play after one was not measured";
}
