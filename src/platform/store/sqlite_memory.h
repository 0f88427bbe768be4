#pragma once
// SQLite's memory: an arena of its own, so that a commit in play takes nothing from the system
// heap.
//
// The system's SQLite is built without lookaside and on the system allocator, so every small
// object of a statement's step (cursors, the record being built, a value's room) was a malloc
// and a free, on the writer thread, about twenty times a commit. SqliteArena serves them from
// one reserved block of memory instead: blocks of fixed size classes (8-byte steps up to 64
// bytes, then four classes to each doubling, up to kLargestClass), carved from the arena the
// first time a class is asked for and kept on that class's free list when freed, so that once
// the store is warm a commit only takes blocks from the lists and gives them back.
//
// Each block has an 8-byte header before it naming its class, so the size of a block is known
// without a search. A block stays in the class it was carved for. When the arena has no room
// left to carve a new block, a free one of a class up to two doublings larger is taken; failing
// that (or for a block larger than the largest class) the block comes from malloc, with the
// same header. Which blocks are the arena's is told by their address, so each goes back where
// it came from.
//
// Every thread that uses SQLite (the store's writer, the frame thread's read-only connection,
// the checkpoint thread) allocates here: the arena is guarded by a spin lock of its own, held
// for a list pop or a bump of the carving point only, rather than relying on SQLite to call it
// under its memory mutex (it does only while its memory statistics are on).
//
// InstallSqliteArena gives SQLite the process's arena through SQLITE_CONFIG_MALLOC. It must
// run before SQLite starts (the first connection opened starts it): the store calls it before
// it opens one. When SQLite was started already the call fails; one line on stderr says so
// and SQLite keeps the system allocator. Under AddressSanitizer the arena is never installed:
// the sanitizer's own allocator keeps seeing each of SQLite's blocks, with its red zones and
// its quarantine of freed memory, which an arena that hands a freed block straight back out
// would hide.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Engine {

class SqliteArena {
 public:
  static constexpr std::size_t kHeader = 8;                ///< bytes before each block (its class)
  static constexpr std::size_t kLargestClass = 256 * 1024;  ///< larger blocks come from malloc
  static constexpr std::size_t kClassCount = 56;           ///< 8 to 64 in 8s, then four to a doubling

  /// Reserves `bytes` of address space (the pages are taken from the system as they are first
  /// used). Zero, or a reservation that fails, gives an arena that hands everything to malloc.
  explicit SqliteArena(std::size_t bytes);
  ~SqliteArena();  ///< gives the reservation back: no block of it may be in use by then
  SqliteArena(const SqliteArena&) = delete;
  SqliteArena& operator=(const SqliteArena&) = delete;

  /// As malloc (8-byte aligned); null only when the arena is full and malloc fails too.
  void* Malloc(std::size_t n);
  /// As free; null is allowed.
  void Free(void* p);
  /// As realloc for a non-null block: keeps the block when its class already fits `n`.
  void* Realloc(void* p, std::size_t n);
  /// The usable size of a block (at least what was asked for).
  static std::size_t Size(const void* p);
  /// The size a request of `n` bytes is given (the class it falls in, or `n` rounded to 8 above
  /// the largest class).
  static std::size_t Roundup(std::size_t n);
  /// Whether `p` lies in the arena (the rest came from malloc).
  bool Owns(const void* p) const {
    const auto* c = static_cast<const unsigned char*>(p);
    return c >= _base && c < _base + _bytes;
  }

  struct Stats {
    std::size_t reserved = 0;      ///< the arena's size
    std::size_t carved = 0;        ///< bytes of it ever made into blocks (its high-water mark)
    std::size_t inUse = 0;         ///< bytes of blocks in use now (the arena's and malloc's)
    std::size_t peakInUse = 0;     ///< the most that was ever in use at once
    std::uint64_t allocations = 0; ///< blocks handed out, from anywhere
    std::uint64_t fromHeap = 0;    ///< of them from malloc (the arena was full, or the block too large)
  };
  Stats Snapshot() const;

 private:
  static constexpr std::uint32_t kHeapClass = 0xffffffffu;
  struct FreeBlock {
    FreeBlock* next;
  };
  void Lock() const;
  void Unlock() const { _lock.store(false, std::memory_order_release); }
  void* FromHeap(std::size_t size);
  /// A block of class `cls` from its free list, freshly carved, or (all carved) from a free
  /// list a little larger; nullptr when the arena has none. Under the lock.
  void* FromArena(std::uint32_t cls);
  /// Counts a block of `size` bytes handed out. Under the lock.
  void CountTaken(std::size_t size, bool fromHeap);

  unsigned char* _base = nullptr;
  std::size_t _bytes = 0;
  std::size_t _carved = 0;  ///< the carving point (under the lock)
  FreeBlock* _free[kClassCount] = {};  ///< one list per class (under the lock)
  Stats _stats;             ///< under the lock
  mutable std::atomic<bool> _lock{false};
};

/// Gives SQLite an arena of `bytes` through SQLITE_CONFIG_MALLOC; done once per process (later
/// calls return the first one's answer). True when SQLite allocates from the arena: false under
/// AddressSanitizer, and when SQLite had been started before (one line on stderr says so).
bool InstallSqliteArena(std::size_t bytes);
/// The arena SQLite allocates from, or null when it uses the system allocator.
const SqliteArena* InstalledSqliteArena();

}  // namespace Engine
