// Whole play allocates nothing in any frame: all three lines at work, breaking and being
// repaired, with the autopilot walking, loading, unloading, selling, opening upgrade pads and
// buying upgrades through the joystick, and (in the second case) the three lines' hired helpers
// fetching and unloading parts beside it, hired again as soon as a hire ends. Saving frames
// (a sale's coins, a product's stage count, an upgrade, a helper's time left) are held to the
// same zero: the records go into kept buffers and the batch to the store's writer thread. What
// SQLite allocates inside its commit, on that thread, is the library's: counted apart, and
// nothing, since it allocates from an arena of its own. The warm-up is only the level's start
// and its first minute of play, so the first walks of pooled clients, first breakdowns and
// first saves of records are in the measured time.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "autopilot_session.h"
#include "balance/upgrade_dialog_view.h"
#include "helpers/npc_assemble_line_helper_ai.h"
#include "helpers/npc_helper.h"
#include "platform/core/game_object.h"
#include "platform/device/publisher_services.h"
#include "platform/store/pref_store.h"
#include "platform/store/sqlite_memory.h"
#include "support/allocation_counter.h"

namespace {
/// On the store's writer thread, around each write: what SQLite allocates there is set apart.
void ExemptTheCommit(bool entering, void*) { AllocationCounter::exemptThread = entering; }

struct Case {
  const char* name;
  bool helpersAtWork;
};
class AutopilotAllocation : public ::testing::TestWithParam<Case> {};

/// Stops the pilot made that did something: a load, a delivery, a repair, a sale, a pick-up.
int Activity(const Autopilot::PilotStats& s) {
  return s.loads + s.deliveries + s.repairs + s.sellVisits + s.collectVisits;
}

int Services(const std::vector<NPCHelper*>& helpers) {
  int n = 0;
  for (NPCHelper* h : helpers)
    if (h->_helperAI) n += h->_helperAI->ServicesCount();
  return n;
}
}  // namespace

TEST_P(AutopilotAllocation, SteadyPlayOfAllLinesAllocatesNothingInAnyFrame) {
  const Case c = GetParam();
  Engine::PrefStore::SetWriterHookForTests(&ExemptTheCommit);
  AutopilotSession::Session game("All lines open", 5);
  ASSERT_TRUE(game.ok) << game.error;
  game.Play(1.0);  // the level is loaded
  std::vector<NPCHelper*> helpers;
  if (c.helpersAtWork) {
    game.world->FindObjectsOfType(helpers, true);
    ASSERT_EQ(helpers.size(), 3u) << "one helper per line";
    for (NPCHelper* h : helpers) h->StartHelp();
  }
  game.Play(59.0);  // warm-up: the level started and its first minute played
  Engine::PrefStore* store = Engine::PrefStore::Shared();
  ASSERT_TRUE(store);
  const auto before = game.pilot->Stats();
  const int upgradesBefore = game.pilot->Progress().upgrades;
  const int servicesBefore = Services(helpers);
  long savingFrames = 0, frames = 0, framesThatAllocated = 0, allocations = 0, dialogOpenings = 0, rehires = 0;
  long firstFrameThatAllocated = -1, reportingFrames = 0, reportingAllocations = 0;
  std::string allocatingFrames;  // which frames allocated, for the failure message
  auto* dialog = game.world->FindObjectOfType<Gameplay::Balance::UpgradeDialogView>(true);
  ASSERT_NE(dialog, nullptr);
  bool dialogShown = dialog->GetGameObject()->ActiveInHierarchy();
  AllocationCounter::exempt = 0;
  const double end = game.world->TimeSinceStart() + 240.0;
  while (game.world->TimeSinceStart() < end) {
    const auto flushes = store->FlushCount();
    const std::size_t reports = Engine::PublisherServices::Instance().Reports().size();
    const std::string lastReport = reports ? Engine::PublisherServices::Instance().Reports().back() : std::string();
    AllocationCounter::count = 0;
    AllocationCounter::counting = true;
    // A hire that ended is taken again at once, inside the counted frame: hiring is play too.
    for (NPCHelper* h : helpers)
      if (!h->IsHired()) {
        h->StartHelp();
        ++rehires;
      }
    game.Frame();
    // The writer commits what the frame handed over while the frame goes on; here it is waited
    // for, inside the count, so that anything but the library's commit it allocates is seen.
    store->WaitForWrites();
    AllocationCounter::counting = false;
    ++frames;
    if (!dialogShown && dialog->GetGameObject()->ActiveInHierarchy()) ++dialogOpenings;
    dialogShown = dialog->GetGameObject()->ActiveInHierarchy();
    if (store->FlushCount() != flushes) ++savingFrames;  // one commit: the frame's batch
    // A frame that posted a report to the publisher (a tutorial step begun or ended: the first
    // full parking row of a save game) writes its line to the report file: counted apart.
    const auto& now = Engine::PublisherServices::Instance().Reports();
    if (now.size() != reports || (!now.empty() && now.back() != lastReport)) {
      ++reportingFrames;
      reportingAllocations += AllocationCounter::count;
      continue;
    }
    if (AllocationCounter::count > 0) {
      if (framesThatAllocated < 8)
        allocatingFrames += " " + std::to_string(frames) + (savingFrames && store->FlushCount() != flushes ? "(saving)" : "") + ":" +
                            std::to_string(AllocationCounter::count.load());
      if (firstFrameThatAllocated < 0) firstFrameThatAllocated = frames;
      ++framesThatAllocated;
      allocations += AllocationCounter::count;
    }
  }
  Engine::PrefStore::SetWriterHookForTests(nullptr);
  const long library = AllocationCounter::exempt.load();
  std::printf("%s: %ld frames, %ld saving, %ld upgrade dialog openings, %ld hires again; SQLite allocated %.1f times per commit; "
              "routines at their peak %zu (room for %zu)\n",
              c.name, frames, savingFrames, dialogOpenings, rehires, savingFrames ? double(library) / double(savingFrames) : 0.0,
              game.world->Tasks().PeakCount(), game.world->Tasks().Capacity());
  std::printf("%ld frames posted a report to the publisher, allocating %ld times\n", reportingFrames, reportingAllocations);
  const auto after = game.pilot->Stats();
  EXPECT_GT(Activity(after), Activity(before) + 10) << "the pilot stood still; the count proves nothing";
  EXPECT_GT(savingFrames, 0) << "nothing was sold or built";
  EXPECT_GT(dialogOpenings, 0) << "no upgrade pad was opened";
  EXPECT_GT(game.pilot->Progress().upgrades, upgradesBefore) << "no upgrade bought: play after one was not measured";
  if (c.helpersAtWork) {
    EXPECT_GT(Services(helpers), servicesBefore + 3) << "the helpers did not work";
  }
  EXPECT_EQ(framesThatAllocated, 0) << allocations << " allocations in " << framesThatAllocated
                                    << " frames, the first in frame " << firstFrameThatAllocated << " (frame:allocations"
                                    << allocatingFrames << ")"
                                    << " (run with ALLOCATION_BACKTRACE=1 for their stacks)";
  // Saves come with sales, builds and purchases, not every frame: about one frame in a hundred
  // with three helpers selling, so the count above is mostly of frames that store nothing.
  EXPECT_LT(savingFrames * 50, frames) << "saves in more than one frame in fifty";
  // SQLite's own: its blocks come from its arena, which holds a whole run of play.
  if (const Engine::SqliteArena* arena = Engine::InstalledSqliteArena()) {
    const auto a = arena->Snapshot();
    std::printf("SQLite's arena: %zu KiB carved of %zu, %zu KiB in use at the most, %llu of %llu blocks from malloc\n",
                a.carved >> 10, a.reserved >> 10, a.peakInUse >> 10, static_cast<unsigned long long>(a.fromHeap),
                static_cast<unsigned long long>(a.allocations));
    EXPECT_EQ(library, 0) << "SQLite allocated from the system heap inside its commits";
    EXPECT_EQ(a.fromHeap, 0u) << "SQLite's arena ran out of room";
  } else {
#ifndef ALLOCATION_COUNTER_UNDER_ASAN
    ADD_FAILURE() << "SQLite allocates from the system heap: its arena was not installed";
#endif
    // Under the sanitizer SQLite keeps the system allocator: its warm commits take little.
    EXPECT_LE(library, savingFrames * 30) << "SQLite allocated more than it used to per commit";
  }
}

INSTANTIATE_TEST_SUITE_P(Play, AutopilotAllocation,
                         ::testing::Values(Case{"autopilot alone", false}, Case{"three helpers at work", true}),
                         [](const auto& info) { return info.param.helpersAtWork ? "HelpersAtWork" : "AutopilotAlone"; });
