#pragma once
// Private to the physics facility: where the physics library takes its memory from.
#include <cstddef>

namespace Engine::BulletMemory {

/// Hands the physics library a pooled allocator, once per process and before its first
/// allocation. The library allocates and frees small blocks all through a step (tree nodes as
/// objects move between its resting and moving sets, pair algorithms as objects meet, manifold
/// lists), and a proxy each time a collider is enabled; the pool keeps every freed block on a
/// list of its size and hands it out again, so a warm world takes nothing new from the heap.
/// Blocks above the largest pooled size go to the heap as before (the library's growing
/// arrays, which only ever grow).
void Install();

/// A few blocks of every pooled size (about 2.3 megabytes in all), once per process, when the
/// first world is made: the library's growing arrays pass through each size on their way up
/// (its lists of pairs, manifolds and contacts double as a busier moment than ever before
/// comes), and a size first needed in play would otherwise take its blocks from the heap in the
/// middle of a frame.
void ReserveForBusyWorld();

/// Puts `count` blocks on the free list that the library's `btAlignedAlloc(size, alignment)`
/// draws from, so that the first time that many more are live at once takes nothing new.
void Reserve(std::size_t size, std::size_t alignment, std::size_t count);

/// Room for one more collision object in the world: its broadphase proxy and the tree nodes
/// it takes in the broadphase (and in a body's compound shape). Called as a collider or body
/// slot is first made, so that enabling it later, however many are enabled at once, and the
/// library moving it between its resting and moving trees allocate nothing.
void ReserveForObject();

}  // namespace Engine::BulletMemory
