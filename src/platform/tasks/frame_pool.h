#pragma once
// Recycles coroutine frames by size class so that starting routines in steady play
// does not reach the heap once each size has been seen.
#include <cstddef>

namespace Engine::FramePool {
void* Allocate(std::size_t size);
void Release(void* p, std::size_t size);
/// Frames currently handed out (for tests).
std::size_t InUse();
}  // namespace Engine::FramePool
