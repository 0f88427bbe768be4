// SqliteArena: size classes, free lists and the carving point of SQLite's own memory, and its
// installation as SQLite's allocator.
#include "platform/store/sqlite_memory.h"

#include <sqlite3.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define SQLITE_ARENA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SQLITE_ARENA_UNDER_ASAN 1
#endif
#endif

namespace Engine {

namespace {

// --- the size classes -------------------------------------------------------------------

/// 8, 16, ... 64, then four classes to each doubling (80, 96, 112, 128, 160, ...) up to the
/// largest: a block wastes at most a fifth of itself.
constexpr std::size_t kClassCount = SqliteArena::kClassCount;
static_assert(kClassCount == 8 + 4 * 12, "eight 8-byte steps, then twelve doublings of four");
constexpr std::array<std::uint32_t, kClassCount> MakeClasses() {
  std::array<std::uint32_t, kClassCount> sizes{};
  std::size_t i = 0;
  for (std::uint32_t s = 8; s <= 64; s += 8) sizes[i++] = s;
  for (std::uint32_t p = 64; i < kClassCount; p *= 2)
    for (std::uint32_t q = 5; q <= 8; ++q) sizes[i++] = p * q / 4;
  return sizes;
}
constexpr std::array<std::uint32_t, kClassCount> kClasses = MakeClasses();
static_assert(kClasses.back() == SqliteArena::kLargestClass, "the classes end at the largest");
static_assert(SqliteArena::kHeader % 8 == 0, "blocks stay 8-byte aligned");

/// The smallest class that holds `n` bytes (n at most the largest class).
std::uint32_t ClassOf(std::size_t n) {
  if (n <= 64) return n == 0 ? 0 : static_cast<std::uint32_t>((n - 1) / 8);
  return static_cast<std::uint32_t>(std::lower_bound(kClasses.begin() + 8, kClasses.end(), n) - kClasses.begin());
}

/// The header before each block: its class, or (malloc's) the heap mark and its size.
struct Header {
  std::uint32_t cls;
  std::uint32_t size;
};
static_assert(sizeof(Header) == SqliteArena::kHeader);
Header* HeaderOf(const void* p) {
  return reinterpret_cast<Header*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(p)) - SqliteArena::kHeader);
}

}  // namespace

// --- the arena ----------------------------------------------------------------------------

SqliteArena::SqliteArena(std::size_t bytes) {
  if (bytes > 0) {
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m != MAP_FAILED) {
      _base = static_cast<unsigned char*>(m);
      _bytes = bytes;
    }
  }
  _stats.reserved = _bytes;
}

SqliteArena::~SqliteArena() {
  if (_base) munmap(_base, _bytes);
}

void SqliteArena::Lock() const {
  for (int spins = 0; _lock.exchange(true, std::memory_order_acquire); ++spins) {
    // The holder pops a list or bumps a pointer: a few spins. One preempted in between (the
    // writer runs at a lower priority) is waited for without burning the core.
    while (_lock.load(std::memory_order_relaxed)) {
      if (++spins > 64) std::this_thread::yield();
    }
  }
}

void* SqliteArena::FromHeap(std::size_t size) {
  auto* h = static_cast<Header*>(std::malloc(kHeader + size));
  if (!h) return nullptr;
  h->cls = kHeapClass;
  h->size = static_cast<std::uint32_t>(size);
  return reinterpret_cast<unsigned char*>(h) + kHeader;
}

void* SqliteArena::FromArena(std::uint32_t cls) {
  if (FreeBlock* b = _free[cls]) {
    _free[cls] = b->next;
    return b;
  }
  const std::size_t size = kClasses[cls];
  if (_bytes - _carved >= kHeader + size) {
    auto* h = reinterpret_cast<Header*>(_base + _carved);
    _carved += kHeader + size;
    h->cls = cls;
    h->size = static_cast<std::uint32_t>(size);
    return reinterpret_cast<unsigned char*>(h) + kHeader;
  }
  // Every byte is carved (blocks stay in the class they were made for): a free block of a
  // class up to two doublings larger serves before malloc would.
  const std::uint32_t last = std::min<std::uint32_t>(cls + 8, kClassCount - 1);
  for (std::uint32_t c = cls + 1; c <= last; ++c)
    if (FreeBlock* b = _free[c]) {
      _free[c] = b->next;
      return b;
    }
  return nullptr;
}

void SqliteArena::CountTaken(std::size_t size, bool fromHeap) {
  ++_stats.allocations;
  if (fromHeap) ++_stats.fromHeap;
  _stats.inUse += size;
  _stats.peakInUse = std::max(_stats.peakInUse, _stats.inUse);
  _stats.carved = _carved;
}

void* SqliteArena::Malloc(std::size_t n) {
  if (n > UINT32_MAX - 64) return nullptr;
  const std::size_t size = Roundup(n);  // the class's size, or n in 8-byte steps past them
  if (n <= kLargestClass) {
    Lock();
    if (void* p = FromArena(ClassOf(n))) {
      CountTaken(Size(p), false);
      Unlock();
      return p;
    }
    Unlock();
  }
  // Larger than every class, or the arena is full: this block is malloc's (and goes back to
  // it when freed).
  void* p = FromHeap(size);
  if (!p) return nullptr;
  Lock();
  CountTaken(size, true);
  Unlock();
  return p;
}

void SqliteArena::Free(void* p) {
  if (!p) return;
  Header* h = HeaderOf(p);
  const std::size_t size = h->size;
  if (!Owns(p)) {
    std::free(h);
    Lock();
    _stats.inUse -= size;
    Unlock();
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  Lock();
  b->next = _free[h->cls];
  _free[h->cls] = b;
  _stats.inUse -= size;
  Unlock();
}

void* SqliteArena::Realloc(void* p, std::size_t n) {
  if (!p) return Malloc(n);
  const std::size_t have = Size(p);
  if (Roundup(n) == have) return p;  // the same class: nothing to move
  void* q = Malloc(n);
  if (!q) return nullptr;  // as realloc: the old block stays as it was
  std::memcpy(q, p, std::min(have, n));
  Free(p);
  return q;
}

std::size_t SqliteArena::Size(const void* p) { return p ? HeaderOf(p)->size : 0; }

std::size_t SqliteArena::Roundup(std::size_t n) {
  if (n <= kLargestClass) return kClasses[ClassOf(n)];
  return (n + 7) / 8 * 8;
}

SqliteArena::Stats SqliteArena::Snapshot() const {
  Lock();
  Stats s = _stats;
  Unlock();
  return s;
}

// --- SQLite's allocator -------------------------------------------------------------------

namespace {

SqliteArena* g_arena = nullptr;

/// SQLite asks in ints; sizes it cannot be given (negative, or near INT_MAX) fail as malloc would.
constexpr int kLargestRequest = INT_MAX - 64;

void* ArenaMalloc(int n) { return n < 0 || n > kLargestRequest ? nullptr : g_arena->Malloc(static_cast<std::size_t>(n)); }
void ArenaFree(void* p) { g_arena->Free(p); }
void* ArenaRealloc(void* p, int n) {
  if (n < 0 || n > kLargestRequest) return nullptr;
  return g_arena->Realloc(p, static_cast<std::size_t>(n));
}
int ArenaSize(void* p) { return static_cast<int>(SqliteArena::Size(p)); }
int ArenaRoundup(int n) {
  if (n < 0 || n > kLargestRequest) return 0;  // 0 makes SQLite fail the allocation
  return static_cast<int>(SqliteArena::Roundup(static_cast<std::size_t>(n)));
}
// The arena is made before SQLite is configured and outlives it: nothing to start or stop.
int ArenaInit(void*) { return SQLITE_OK; }
void ArenaShutdown(void*) {}

}  // namespace

bool InstallSqliteArena(std::size_t bytes) {
#ifdef SQLITE_ARENA_UNDER_ASAN
  (void)bytes;
  return false;  // the sanitizer's allocator checks each of SQLite's blocks
#else
  static const bool installed = [bytes] {
    // Never freed: SQLite may free its last blocks as the process ends, after every static
    // object of ours is gone.
    auto* arena = new SqliteArena(bytes);
    g_arena = arena;
    static const sqlite3_mem_methods methods = {ArenaMalloc, ArenaFree,     ArenaRealloc,  ArenaSize,
                                                ArenaRoundup, ArenaInit, ArenaShutdown, nullptr};
    const int rc = sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
    if (rc != SQLITE_OK) {
      std::fprintf(stderr, "prefs: SQLite could not be given its own memory (%s: it was started before the store); "
                   "it allocates from the system heap\n", sqlite3_errstr(rc));
      g_arena = nullptr;
      delete arena;
      return false;
    }
    return true;
  }();
  return installed;
#endif
}

const SqliteArena* InstalledSqliteArena() { return g_arena; }

}  // namespace Engine
