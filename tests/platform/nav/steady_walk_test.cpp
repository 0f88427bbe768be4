// Steady walking must not allocate: a counting operator new watches frames of a crowd that
// keeps walking, arriving and being sent on.
#include <atomic>
#include <cstdlib>
#include <new>

#include "nav_fixture.h"
#include "support/allocation_counter.h"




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
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  Run(10.0);
  AllocationCounter::counting = false;
  EXPECT_GT(arrivals, before + 12) << "the crowd kept walking";
  EXPECT_EQ(AllocationCounter::count.load(), 0);
}
