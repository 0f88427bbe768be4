#pragma once
// Recycles coroutine frames by size class so that starting routines in steady play does not
// reach the heap once each size has been seen. A class that runs dry doubles its blocks in one
// chunk, so play that passes an earlier peak of routines allocates once, not per routine.
#include <cstddef>

namespace Engine::FramePool {
void* Allocate(std::size_t size);
void Release(void* p, std::size_t size);
/// Makes room ahead of play: every size class up to `maxFrame` bytes gets blocks worth at least
/// `bytesPerClass` (so many small frames, fewer big ones). Call it at level start.
void Reserve(std::size_t bytesPerClass, std::size_t maxFrame);
/// Frames currently handed out (for tests).
std::size_t InUse();
/// Blocks made so far for frames of `size` bytes (for tests); 0 for frames too big to pool.
std::size_t Made(std::size_t size);
}  // namespace Engine::FramePool
