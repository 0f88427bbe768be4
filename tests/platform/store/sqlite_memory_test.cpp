// SQLite's arena: blocks of the class asked for, reused once freed, malloc's when the arena is
// full (and given back to it), contents kept through a realloc, sound with several threads at
// once, and the allocator SQLite really uses.
#include "platform/store/sqlite_memory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "platform/store/pref_store.h"

namespace {

using Engine::SqliteArena;

bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 8 == 0; }

TEST(SqliteArena, GivesEachRequestABlockOfItsClass) {
  SqliteArena arena(1 << 20);
  const std::size_t requests[] = {0, 1, 7, 8, 9, 63, 64, 65, 100, 129, 1000, 4096, 4097, 4400, 65536, 100000,
                                  SqliteArena::kLargestClass};
  std::vector<void*> blocks;
  for (std::size_t n : requests) {
    const std::size_t size = SqliteArena::Roundup(n);
    EXPECT_GE(size, n);
    EXPECT_EQ(size % 8, 0u) << n;
    if (n > 64) {
      EXPECT_LE(size, n + n / 4 + 8) << n << ": a block wastes at most a quarter";
    }
    void* p = arena.Malloc(n);
    ASSERT_NE(p, nullptr) << n;
    EXPECT_TRUE(Aligned(p)) << n;
    EXPECT_TRUE(arena.Owns(p)) << n;
    EXPECT_EQ(SqliteArena::Size(p), size) << n;
    std::memset(p, 0xab, size);  // the whole block is usable, and no header of another is hit
    blocks.push_back(p);
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(SqliteArena::Size(blocks[i]), SqliteArena::Roundup(requests[i]));
  for (void* p : blocks) arena.Free(p);
  EXPECT_EQ(arena.Snapshot().inUse, 0u);
  arena.Free(nullptr);
}

TEST(SqliteArena, FreedBlocksAreReusedSoTheArenaStopsGrowing) {
  SqliteArena arena(1 << 20);
  std::vector<void*> blocks;
  auto round = [&] {
    for (std::size_t n : {24, 24, 200, 4400, 90000}) blocks.push_back(arena.Malloc(n));
    for (void* p : blocks) arena.Free(p);
    blocks.clear();
  };
  round();
  const std::size_t carved = arena.Snapshot().carved;
  EXPECT_GT(carved, 0u);
  for (int i = 0; i < 1000; ++i) round();
  const auto s = arena.Snapshot();
  EXPECT_EQ(s.carved, carved) << "blocks of a class are carved once and then taken from its list";
  EXPECT_EQ(s.fromHeap, 0u);
  EXPECT_EQ(s.allocations, 1001u * 5);
  void* a = arena.Malloc(40);
  arena.Free(a);
  EXPECT_EQ(arena.Malloc(33), a) << "a block of the same class comes back first";
}

TEST(SqliteArena, AFullArenaFallsBackToMallocAndGivesEachBlockBackWhereItCameFrom) {
  SqliteArena arena(4096);
  void* spare = arena.Malloc(1000);  // carved for its class, then freed
  arena.Free(spare);
  std::vector<void*> blocks;
  for (int i = 0; i < 100; ++i) {
    void* p = arena.Malloc(100);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Aligned(p));
    std::memset(p, i, 100);
    blocks.push_back(p);
  }
  auto s = arena.Snapshot();
  EXPECT_LE(s.carved, 4096u);
  EXPECT_GT(s.fromHeap, 0u);
  EXPECT_TRUE(arena.Owns(blocks.front()));
  EXPECT_FALSE(arena.Owns(blocks.back()));
  for (int i = 0; i < 100; ++i) {
    const auto* c = static_cast<const unsigned char*>(blocks[static_cast<std::size_t>(i)]);
    EXPECT_EQ(c[0], i);
    EXPECT_EQ(c[99], i);
    EXPECT_EQ(SqliteArena::Size(c), SqliteArena::Roundup(100));
  }
  // Nothing left to carve: a free block of a larger class serves a smaller request.
  EXPECT_EQ(arena.Malloc(600), spare);
  EXPECT_EQ(SqliteArena::Size(spare), SqliteArena::Roundup(1000));
  arena.Free(spare);
  void* large = arena.Malloc(SqliteArena::kLargestClass + 1);  // beyond every class: malloc's
  ASSERT_NE(large, nullptr);
  EXPECT_FALSE(arena.Owns(large));
  EXPECT_GE(SqliteArena::Size(large), SqliteArena::kLargestClass + 1);
  arena.Free(large);
  for (void* p : blocks) arena.Free(p);
  s = arena.Snapshot();
  EXPECT_EQ(s.inUse, 0u);
  EXPECT_GE(s.peakInUse, 100u * 100);
  // An arena with no room at all still works, on malloc alone.
  SqliteArena none(0);
  void* p = none.Malloc(10);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(none.Owns(p));
  none.Free(p);
}

TEST(SqliteArena, ReallocKeepsTheContentsAcrossClassesAndTheArenasEdge) {
  SqliteArena arena(64 * 1024);
  auto* p = static_cast<unsigned char*>(arena.Malloc(20));
  for (int i = 0; i < 20; ++i) p[i] = static_cast<unsigned char>(i);
  EXPECT_EQ(arena.Realloc(p, 24), p) << "the same class: the block stays";
  // Growing: into larger classes, then past the arena's room (malloc's), then past every class.
  for (std::size_t n : {100u, 5000u, 70000u, 300000u}) {
    auto* q = static_cast<unsigned char*>(arena.Realloc(p, n));
    ASSERT_NE(q, nullptr) << n;
    EXPECT_GE(SqliteArena::Size(q), n);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(q[i], i) << n;
    p = q;
  }
  EXPECT_FALSE(arena.Owns(p));
  // Shrinking back into the arena's classes.
  p = static_cast<unsigned char*>(arena.Realloc(p, 16));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(arena.Owns(p));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], i);
  arena.Free(p);
  EXPECT_EQ(arena.Snapshot().inUse, 0u);
}

TEST(SqliteArena, ThreadsAllocatingAtOnceNeverShareABlock) {
  SqliteArena arena(256 * 1024);  // small enough that some blocks come from malloc too
  constexpr int kThreads = 4;
  std::vector<std::thread> threads;
  std::vector<int> damaged(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 rng(static_cast<unsigned>(t) + 1);
      std::vector<std::pair<unsigned char*, std::size_t>> held;
      for (int i = 0; i < 20000; ++i) {
        if (held.size() < 64 && (held.empty() || rng() % 3 != 0)) {
          const std::size_t n = 1 + rng() % (rng() % 8 == 0 ? 9000 : 300);
          auto* p = static_cast<unsigned char*>(arena.Malloc(n));
          std::memset(p, t * 16 + static_cast<int>(n % 16), n);
          held.emplace_back(p, n);
        } else {
          const std::size_t at = rng() % held.size();
          auto [p, n] = held[at];
          const unsigned char mark = static_cast<unsigned char>(t * 16 + static_cast<int>(n % 16));
          if (p[0] != mark || p[n - 1] != mark || p[n / 2] != mark) ++damaged[static_cast<std::size_t>(t)];
          arena.Free(p);
          held[at] = held.back();
          held.pop_back();
        }
      }
      for (auto [p, n] : held) arena.Free(p);
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(damaged[static_cast<std::size_t>(t)], 0) << "thread " << t;
  EXPECT_EQ(arena.Snapshot().inUse, 0u);
}

#if defined(__SANITIZE_ADDRESS__)
#define SQLITE_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SQLITE_TEST_UNDER_ASAN 1
#endif
#endif

TEST(SqliteArena, IsWhatSqliteAllocatesFrom) {
  const bool installed = Engine::PrefStore::GiveSqliteItsMemory();
  const SqliteArena* arena = Engine::InstalledSqliteArena();
#ifdef SQLITE_TEST_UNDER_ASAN
  EXPECT_FALSE(installed) << "under the sanitizer SQLite keeps the system allocator, whose blocks it checks";
  EXPECT_EQ(arena, nullptr);
#else
  ASSERT_TRUE(installed);
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(arena->Snapshot().reserved, Engine::PrefStore::kSqliteArenaBytes);
  // Other tests of this program may have carved the whole arena into blocks of other sizes,
  // so a block may be malloc's: either way it is the arena's to give, with its header.
  ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);  // which allocates of its own the first time
  auto s = arena->Snapshot();
  void* p = sqlite3_malloc(1000);
  ASSERT_NE(p, nullptr);
  auto t = arena->Snapshot();
  EXPECT_EQ(t.allocations, s.allocations + 1);
  EXPECT_EQ(arena->Owns(p), t.fromHeap == s.fromHeap);
  EXPECT_EQ(static_cast<std::size_t>(sqlite3_msize(p)), SqliteArena::Size(p));
  EXPECT_GE(SqliteArena::Size(p), 1000u);
  p = sqlite3_realloc(p, 3000);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<std::size_t>(sqlite3_msize(p)), SqliteArena::Size(p));
  EXPECT_GE(SqliteArena::Size(p), 3000u);
  sqlite3_free(p);
  EXPECT_EQ(arena->Snapshot().inUse, s.inUse) << "the block went back";
  // A connection and a statement come from it too.
  sqlite3* db = nullptr;
  const auto before = arena->Snapshot().allocations;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE t(a); INSERT INTO t VALUES(randomblob(5000))", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_GT(arena->Snapshot().allocations, before);
  sqlite3_close(db);
#endif
}

// SQLite started before the store gives it its arena: it keeps the system allocator, one line
// says so, and it works. In a process of its own (the death test runs the program again), since
// the arena is given once per process.
TEST(SqliteArenaDeathTest, SqliteStartedFirstKeepsTheSystemAllocatorAndSaysSo) {
#ifdef SQLITE_TEST_UNDER_ASAN
  GTEST_SKIP() << "under the sanitizer the arena is never given";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sqlite3_initialize();
        const bool installed = Engine::PrefStore::GiveSqliteItsMemory();
        sqlite3* db = nullptr;
        const bool works = sqlite3_open(":memory:", &db) == SQLITE_OK &&
                           sqlite3_exec(db, "CREATE TABLE t(a); INSERT INTO t VALUES(1)", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        std::exit(!installed && !Engine::InstalledSqliteArena() && works ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "SQLite could not be given its own memory .*it allocates from the system heap");
#endif
}

}  // namespace
