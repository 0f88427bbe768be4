// Steady walking must not allocate: a counting operator new watches frames of a crowd that
// keeps walking, arriving and being sent on.
#include <atomic>
#include <cstdlib>
#include <new>

#include "nav_fixture.h"

// GCC sees the replaced operators inlined next to the library's and warns about a mismatch
// that is not there: both sides use malloc/free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocations{0};
bool g_counting = false;
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace NavTest;

class NavSteadyWalk : public NavLevel {};

TEST_F(NavSteadyWalk, CrowdWalkingAndArrivingAllocatesNothingOnceWarm) {
  AddFloor({0, 0, 0}, {20, 0, 20});
  AddBox({0, 0, 0}, {4, 2, 4});
  ASSERT_TRUE(Nav().Build());
  const glm::vec3 spots[4] = {{-7, 0, -7}, {7, 0, -7}, {7, 0, 7}, {-7, 0, 7}};
  int arrivals = 0;
  std::vector<int> next(12);  // each agent's next spot
  for (int i = 0; i < 12; ++i) {
    NavMeshAgent* a = AddAgent(spots[i % 4] + glm::vec3(0.9f * (i / 4), 0, 0));
    next[i] = (i + 1) % 4;
    a->OnArrived.Add([a, i, &next, &spots, &arrivals] {
      ++arrivals;
      next[i] = (next[i] + 1) % 4;
      a->SetDestination(spots[next[i]]);
    });
    a->SetStoppingDistance(1.0f);
    a->SetDestination(spots[next[i]]);
  }
  Run(3.0);  // warm up: first paths, first arrivals
  const int before = arrivals;
  g_allocations = 0;
  g_counting = true;
  Run(10.0);
  g_counting = false;
  EXPECT_GT(arrivals, before + 12) << "the crowd kept walking";
  EXPECT_EQ(g_allocations.load(), 0);
}
