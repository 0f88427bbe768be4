// The allocation counter sees every way a library can take memory from the heap, on any thread:
// a counter blind to malloc would let the physics library or SQLite allocate in steady play
// unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "support/allocation_counter.h"

namespace {
// Keeps the compiler from folding a malloc/free pair away.
void* volatile sink;

template <class F> long Count(F&& f) {
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  f();
  AllocationCounter::counting = false;
  return AllocationCounter::count;
}
}  // namespace

TEST(AllocationCounter, CountsEveryKindOfHeapAllocation) {
  struct Case {
    const char* name;
    void (*run)();
  };
  const Case cases[] = {
      {"new", [] { sink = new int(3); delete static_cast<int*>(sink); }},
      {"new[]", [] { sink = new char[40]; delete[] static_cast<char*>(sink); }},
      {"malloc", [] { sink = std::malloc(24); std::free(sink); }},
      {"calloc", [] { sink = std::calloc(4, 8); std::free(sink); }},
      {"realloc of nothing", [] { sink = std::realloc(nullptr, 16); std::free(sink); }},
      {"aligned_alloc", [] { sink = std::aligned_alloc(64, 128); std::free(sink); }},
      {"posix_memalign", [] {
         void* p = nullptr;
         if (posix_memalign(&p, 64, 100) == 0) sink = p;
         std::free(p);
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(Count(c.run), 1) << c.name;
}

TEST(AllocationCounter, CountsAGrowingReallocButNotAFreeOrAReallocToNothing) {
  void* p = std::malloc(8);
  EXPECT_EQ(Count([&] { p = std::realloc(p, 4096); }), 1);
  EXPECT_EQ(Count([&] { p = std::realloc(p, 0); }), 0);
  std::free(p);
  void* q = std::malloc(8);
  EXPECT_EQ(Count([&] { std::free(q); }), 0);
}

TEST(AllocationCounter, CountsOtherThreadsAndNothingWhileOff) {
  EXPECT_GE(Count([] {
              std::thread t([] { sink = std::malloc(32); std::free(sink); });
              t.join();
            }),
            2);  // the thread's own start-up allocates too
  AllocationCounter::count = 0;
  sink = std::malloc(32);
  std::free(sink);
  EXPECT_EQ(AllocationCounter::count, 0);
}
