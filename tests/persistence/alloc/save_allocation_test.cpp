// A save in play allocates nothing of the game's own: the records are written into kept
// buffers, the store copies them into the room its sets keep, and the frame hands the batch to
// the writer thread. What SQLite allocates inside the commit, on the writer thread, is the
// library's: counted apart, and nothing, since it allocates from an arena of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "persistence/game_data_base.h"
#include "persistence/save_load.h"
#include "platform/store/pref_store.h"
#include "platform/store/sqlite_memory.h"
#include "support/allocation_counter.h"

namespace {

void ExemptTheCommit(bool entering, void*) { AllocationCounter::exemptThread = entering; }

TEST(SaveAllocation, FramesThatSaveAllocateNothingOutsideTheLibrarysCommit) {
  char tmpl[] = "/tmp/factory-save-alloc-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  Engine::PrefStore::SetWriterHookForTests(&ExemptTheCommit);
  {
    Engine::PrefStore store(tmpl);
    ASSERT_TRUE(store.CanSave());
    GameFramework::SaveLoad saveLoad(&store);
    GameFramework::GameDataBase db;
    db.Initialize(&saveLoad);
    db.PlayerData().PurchaseHelper("Bicycle Helper");
    std::string snapshot(3000, 'x');
    db.OnSaving.Add([&] { db.FactoryData().Refresh(snapshot); }, &store);
    std::string balance(2000, 'b');
    auto frame = [&](int i) {
      store.BeginBatch();
      db.PlayerData().SetCoins(1000 + i);          // saves everything: three records
      snapshot[static_cast<std::size_t>(i % 3000)] = 'y';
      saveLoad.Save("BalanceSaveKey", balance);  // another record in the same frame
      db.PlayerData().SetCoins(2000 + i);          // and a second save of the same frame
      store.CommitBatch();
    };
    for (int i = 0; i < 50; ++i) {  // the first saves make the room
      frame(i);
      store.WaitForWrites();
    }
    constexpr int kFrames = 2000;
    long frameAllocations = 0, writerOutside = 0;
    AllocationCounter::exempt = 0;
    for (int i = 0; i < kFrames; ++i) {
      AllocationCounter::count = 0;
      AllocationCounter::counting = true;
      frame(50 + i);
      const long inFrame = AllocationCounter::count.load();
      store.WaitForWrites();  // the writer's work outside the commit is counted too
      AllocationCounter::counting = false;
      frameAllocations += inFrame;
      writerOutside += AllocationCounter::count.load() - inFrame;
    }
    const long library = AllocationCounter::exempt.load();
    std::printf("SQLite allocated %.2f times per commit inside it (%ld in %d commits)\n",
                static_cast<double>(library) / kFrames, library, kFrames);
    if (const Engine::SqliteArena* arena = Engine::InstalledSqliteArena()) {
      const auto a = arena->Snapshot();
      std::printf("SQLite's arena: %zu KiB carved of %zu, %zu KiB in use at the most, %llu of %llu blocks from malloc\n",
                  a.carved >> 10, a.reserved >> 10, a.peakInUse >> 10, static_cast<unsigned long long>(a.fromHeap),
                  static_cast<unsigned long long>(a.allocations));
    }
#ifdef ALLOCATION_COUNTER_UNDER_ASAN
    // The sanitizer keeps SQLite on the system allocator, whose blocks it checks: counted, not held.
    EXPECT_EQ(Engine::InstalledSqliteArena(), nullptr);
#else
    // SQLite's blocks come from its arena, which has room for all of them: nothing from malloc.
    ASSERT_NE(Engine::InstalledSqliteArena(), nullptr) << "SQLite allocates from the system heap";
    EXPECT_EQ(library, 0) << "SQLite allocated " << library << " times in " << kFrames << " commits";
    EXPECT_EQ(Engine::InstalledSqliteArena()->Snapshot().fromHeap, 0u) << "SQLite's arena ran out of room";
#endif
    EXPECT_EQ(frameAllocations, 0) << "the frames that saved allocated";
    EXPECT_EQ(writerOutside, 0) << "the writer allocated outside the library's commit";
  }
  Engine::PrefStore::SetWriterHookForTests(nullptr);
  {  // and the last frame's save is what the file holds
    Engine::PrefStore store(tmpl);
    const std::string player = store.Get(GameFramework::GameDataBase::PlayerDataKey).value_or("");
    EXPECT_NE(player.find("\"_coins\":" + std::to_string(2000 + 50 + 2000 - 1)), std::string::npos) << player;
  }
  std::filesystem::remove_all(tmpl);
}

}  // namespace
