#include "platform/tasks/frame_pool.h"

#include <new>
#include <vector>

namespace Engine::FramePool {
namespace {
constexpr std::size_t kMinShift = 6;   // 64 bytes
constexpr std::size_t kClasses = 7;    // up to 4096 bytes
struct FreeNode { FreeNode* next; };
struct Pools {
  FreeNode* heads[kClasses] = {};
  std::size_t inUse = 0;
  ~Pools() {
    for (auto*& h : heads)
      while (h) { FreeNode* n = h->next; ::operator delete(h); h = n; }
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
}  // namespace

void* Allocate(std::size_t size) {
  auto& p = P();
  ++p.inUse;
  int c = ClassOf(size);
  if (c < 0) return ::operator new(size);
  if (FreeNode* n = p.heads[c]) {
    p.heads[c] = n->next;
    return n;
  }
  return ::operator new(std::size_t{1} << (kMinShift + static_cast<std::size_t>(c)));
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

std::size_t InUse() { return P().inUse; }
}  // namespace Engine::FramePool
