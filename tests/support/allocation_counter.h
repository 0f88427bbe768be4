#pragma once
// Counts the heap allocations of a test program so that a test can show steady play
// allocates nothing. Include it in exactly one file of a test program: it replaces the global
// operator new and delete, every form of them, so that nothing mixes with the library's.
#include <atomic>
#include <cstdlib>
#include <new>

// GCC sees the replaced operators inlined next to the library's and warns about a mismatch
// that is not there: both sides use malloc/free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace AllocationCounter {
inline std::atomic<long> count{0};
/// Allocations are counted only while this is set, and only on the thread that set it: the
/// store's background checkpoint thread is not part of a frame.
inline thread_local bool counting = false;
inline void Note() {
  if (counting) ++count;
}
}  // namespace AllocationCounter

void* operator new(std::size_t n) {
  AllocationCounter::Note();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void* operator new[](std::size_t n) {
  AllocationCounter::Note();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t n, std::align_val_t a) {
  AllocationCounter::Note();
  const std::size_t align = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  AllocationCounter::Note();
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  AllocationCounter::Note();
  return std::malloc(n ? n : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
