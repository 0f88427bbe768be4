#pragma once
// Counts the heap allocations of a test program so that a test can show steady play
// allocates nothing. Include it in exactly one file of a test program.
//
// Every allocation is seen, whoever makes it: `operator new` from our code, and `malloc`,
// `calloc`, `realloc`, `aligned_alloc`, `posix_memalign` and `memalign` from the libraries
// (the physics library, SQLite, the GL driver), on every thread of the process.
//  - A normal build defines those C functions in the program itself, so every library of the
//    process binds to them, and forwards them to the C library's own allocator (its
//    `__libc_*` entry points: no dlsym lookup is needed, so nothing allocates while the
//    counter starts up, and the counter itself never allocates).
//  - Under AddressSanitizer the sanitizer owns `malloc`, and replacing it would take its
//    checks away; the counter then leaves the functions to it and listens through the
//    sanitizer's allocation hook instead, which sees the same allocations.
// The global operator new and delete are replaced too, every form of them, over malloc and
// free, so that nothing mixes with the library's and every `new` is counted once, in malloc.
//
// To find where a counted allocation comes from, run the program with ALLOCATION_BACKTRACE=1
// in its environment: each counted allocation then writes its call stack to stderr (the
// program's frames as `program(+offset)`; `addr2line -f -C -e program offset` names them).
// ALLOCATION_BACKTRACE=all writes the stacks of the exempt ones (the library's commit) too.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// GCC sees the replaced operators inlined next to the library's and warns about a mismatch
// that is not there: both sides use malloc/free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#if defined(__SANITIZE_ADDRESS__)
#define ALLOCATION_COUNTER_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALLOCATION_COUNTER_UNDER_ASAN 1
#endif
#endif

namespace AllocationCounter {
/// Allocations made while `counting` was set, on any thread.
inline std::atomic<long> count{0};
/// Allocations are counted only while this is set. It is one switch for the whole process:
/// a library's worker thread that allocates while a frame runs is counted with the frame.
inline std::atomic<bool> counting{false};
/// Set on a thread whose allocations are not the program's own while it is set (the store's
/// writer thread inside SQLite's commit); they are counted in `exempt` instead.
inline thread_local bool exemptThread = false;
inline std::atomic<long> exempt{0};

/// 0: no stacks; 1: the stacks of counted allocations; 2: of the exempt ones too. Read from
/// the environment once, at the program's start (getenv does not allocate).
inline const int backtraces = [] {
  const char* v = std::getenv("ALLOCATION_BACKTRACE");
  if (!v || !*v || (v[0] == '0' && !v[1])) return 0;
  void* first[2];
  backtrace(first, 2);  // loads the unwinder now, not inside a counted allocation
  return (v[0] == 'a' && v[1] == 'l' && v[2] == 'l') ? 2 : 1;
}();
/// Writes the calling thread's stack to stderr without allocating (the first call loads the
/// unwinder, whose own allocations are neither counted twice nor traced).
inline void WriteStack(bool exemptOne) noexcept {
  static thread_local bool inside = false;
  if (inside) return;
  inside = true;
  void* frames[48];
  const int n = backtrace(frames, 48);
  const char* head = exemptOne ? "--- exempt allocation (library commit):\n" : "--- counted allocation:\n";
  std::size_t len = 0;
  while (head[len]) ++len;
  if (write(2, head, len) < 0) {}
  backtrace_symbols_fd(frames + 2, n > 2 ? n - 2 : 0, 2);  // from the allocating call up
  inside = false;
}

inline void Note() noexcept {
  if (!counting.load(std::memory_order_relaxed)) return;
  if (exemptThread) exempt.fetch_add(1, std::memory_order_relaxed);
  else count.fetch_add(1, std::memory_order_relaxed);
  if (backtraces > (exemptThread ? 1 : 0)) WriteStack(exemptThread);
}
}  // namespace AllocationCounter

#ifdef ALLOCATION_COUNTER_UNDER_ASAN
// The sanitizer runtime's hook (its public interface; declared here because the compiler's
// sanitizer headers are not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace AllocationCounter {
inline void OnSanitizerMalloc(const volatile void*, std::size_t) { Note(); }
inline void OnSanitizerFree(const volatile void*) {}
inline const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnSanitizerMalloc, OnSanitizerFree);
}  // namespace AllocationCounter
#else
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) noexcept {
  AllocationCounter::Note();
  return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) noexcept {
  AllocationCounter::Note();
  return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) noexcept {
  if (n != 0 || p == nullptr) AllocationCounter::Note();  // realloc(p, 0) only frees
  return __libc_realloc(p, n);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(std::size_t align, std::size_t n) noexcept {
  AllocationCounter::Note();
  return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) noexcept {
  AllocationCounter::Note();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) noexcept {
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return 22;  // EINVAL
  AllocationCounter::Note();
  void* p = __libc_memalign(align, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}  // extern "C"
#endif

void* operator new(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void* operator new[](std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t n, std::align_val_t a) {
  const std::size_t align = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
