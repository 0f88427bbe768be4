#include "platform/physics/bullet_memory.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAlignedAllocator.h>

namespace Engine::BulletMemory {
namespace {

// Blocks of up to kMaxPooled bytes are pooled, in classes 16 bytes apart. Every block carries a
// 16-byte header holding its class (or kHeapClass), so that a free knows where it goes and the
// user part stays 16-byte aligned (the library aligns further on top of this itself).
constexpr std::size_t kStep = 16;
constexpr std::size_t kMaxPooled = 2048;
constexpr std::size_t kClasses = kMaxPooled / kStep;
constexpr std::size_t kHeader = 16;
constexpr std::uint32_t kHeapClass = 0xffffffffu;

std::size_t ClassOf(std::size_t size) { return (size == 0 ? 0 : size - 1) / kStep; }

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex lock;  // the library runs on the main thread; the lock only keeps a stray user safe
  std::array<FreeBlock*, kClasses> free{};
};

Pool& ThePool() {
  static Pool* pool = new Pool();  // never destroyed: the library frees during static teardown
  return *pool;
}

// Takes `count` blocks of class `cls` from the heap in one piece onto its free list (the lock
// held). The piece is never given back: the pool only grows to the most the world has needed.
void Refill(Pool& pool, std::size_t cls, std::size_t count) {
  const std::size_t stride = (cls + 1) * kStep + kHeader;
  auto* piece = static_cast<unsigned char*>(std::malloc(stride * count));
  if (!piece) return;
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char* raw = piece + i * stride;
    *reinterpret_cast<std::uint32_t*>(raw) = static_cast<std::uint32_t>(cls);
    auto* b = reinterpret_cast<FreeBlock*>(raw + kHeader);
    b->next = pool.free[cls];
    pool.free[cls] = b;
  }
}

// Blocks a dry free list takes at once: a world that needs a few more of a size than it ever
// did before takes them in one allocation, and has spares for the next time.
constexpr std::size_t kRefillBlocks = 64;

void* Allocate(std::size_t size) {
  Pool& pool = ThePool();
  if (size == 0) size = 1;
  if (size > kMaxPooled) {
    auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!raw) return nullptr;
      *reinterpret_cast<std::uint32_t*>(raw) = kHeapClass;
    return raw + kHeader;
  }
  const std::size_t cls = ClassOf(size);
  std::lock_guard<std::mutex> guard(pool.lock);
  if (!pool.free[cls]) Refill(pool, cls, cls < 16 ? kRefillBlocks : kRefillBlocks / 8);
  FreeBlock* b = pool.free[cls];
  if (!b) return nullptr;
  pool.free[cls] = b->next;
  return b;
}

void Free(void* p) {
  if (!p) return;
  unsigned char* raw = static_cast<unsigned char*>(p) - kHeader;
  const std::uint32_t cls = *reinterpret_cast<std::uint32_t*>(raw);
  if (cls == kHeapClass) {
    std::free(raw);
    return;
  }
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> guard(pool.lock);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = pool.free[cls];
  pool.free[cls] = b;
}

}  // namespace

void Reserve(std::size_t size, std::size_t alignment, std::size_t count) {
  // What the library's aligned allocator asks of ours for such a block.
  const std::size_t request = size + sizeof(void*) + (alignment - 1);
  if (request > kMaxPooled || count == 0) return;
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> guard(pool.lock);
  Refill(pool, ClassOf(request), count);
}

void ReserveForObject() {
  // Two proxies' room: the library's small lists of that size draw from the same free list
  // and may hold one at the moment the last collider of a busy hall is enabled.
  Reserve(sizeof(btDbvtProxy), 16, 2);
  Reserve(sizeof(btDbvtNode), 16, 4);  // a leaf and a branch in the broadphase, as many in a compound
}

void ReserveForBusyWorld() {
  static const bool reserved = [] {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    for (std::size_t cls = 0; cls < kClasses; ++cls) Refill(pool, cls, cls < 16 ? kRefillBlocks : kRefillBlocks / 4);
    return true;
  }();
  (void)reserved;
}

void Install() {
  static const bool installed = [] {
    ThePool();
    btAlignedAllocSetCustom(Allocate, Free);
    return true;
  }();
  (void)installed;
}

}  // namespace Engine::BulletMemory

namespace {
// Installed before main too, so that no block of the library can predate the pool.
const bool kInstalledAtStart = (Engine::BulletMemory::Install(), true);
}  // namespace
