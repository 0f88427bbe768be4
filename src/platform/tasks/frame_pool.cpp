#include "platform/tasks/frame_pool.h"

#include <algorithm>
#include <new>

namespace Engine::FramePool {
namespace {
constexpr std::size_t kMinShift = 6;   // 64 bytes
constexpr std::size_t kClasses = 7;    // up to 4096 bytes
constexpr std::size_t kFirstChunk = 8; // blocks of a class made at its first use
struct FreeNode { FreeNode* next; };
/// Blocks are cut from chunks; a chunk opens with this link so that all can be freed at exit.
struct alignas(std::max_align_t) Chunk { Chunk* next; };
struct Pools {
  FreeNode* heads[kClasses] = {};
  std::size_t made[kClasses] = {};
  Chunk* chunks = nullptr;
  std::size_t inUse = 0;
  ~Pools() {
    while (chunks) {
      Chunk* n = chunks->next;
      ::operator delete(chunks);
      chunks = n;
    }
  }
};
Pools& P() {
  static Pools p;
  return p;
}
int ClassOf(std::size_t size) {
  std::size_t cap = std::size_t{1} << kMinShift;
  for (std::size_t c = 0; c < kClasses; ++c, cap <<= 1)
    if (size <= cap) return static_cast<int>(c);
  return -1;
}
/// A class out of blocks doubles what it has made, in one chunk: a routine count that passes
/// its old peak reaches the heap once, not once per routine.
void Grow(Pools& p, int c, std::size_t count) {
  const std::size_t block = std::size_t{1} << (kMinShift + static_cast<std::size_t>(c));
  auto* chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk) + count * block));
  chunk->next = p.chunks;
  p.chunks = chunk;
  auto* first = reinterpret_cast<unsigned char*>(chunk + 1);
  for (std::size_t i = count; i-- > 0;) {
    auto* n = reinterpret_cast<FreeNode*>(first + i * block);
    n->next = p.heads[c];
    p.heads[c] = n;
  }
  p.made[c] += count;
}
}  // namespace

void* Allocate(std::size_t size) {
  auto& p = P();
  int c = ClassOf(size);
  if (c < 0) {
    ++p.inUse;
    return ::operator new(size);
  }
  if (!p.heads[c]) Grow(p, c, std::max(kFirstChunk, p.made[c]));
  FreeNode* n = p.heads[c];
  p.heads[c] = n->next;
  ++p.inUse;
  return n;
}

void Release(void* ptr, std::size_t size) {
  auto& p = P();
  --p.inUse;
  int c = ClassOf(size);
  if (c < 0) { ::operator delete(ptr); return; }
  auto* n = static_cast<FreeNode*>(ptr);
  n->next = p.heads[c];
  p.heads[c] = n;
}

void Reserve(std::size_t bytesPerClass, std::size_t maxFrame) {
  auto& p = P();
  for (std::size_t c = 0; c < kClasses; ++c) {
    const std::size_t block = std::size_t{1} << (kMinShift + c);
    if (block > maxFrame) break;
    const std::size_t want = (bytesPerClass + block - 1) / block;
    if (p.made[c] < want) Grow(p, static_cast<int>(c), want - p.made[c]);
  }
}

std::size_t InUse() { return P().inUse; }

std::size_t Made(std::size_t size) {
  const int c = ClassOf(size);
  return c < 0 ? 0 : P().made[c];
}
}  // namespace Engine::FramePool
