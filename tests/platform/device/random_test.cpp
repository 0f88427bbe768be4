/*
 * Checks that the seeded generator repeats its sequence and that integer, float and circle draws
 * stay inside their bounds.
 */
#include <set>

#include <gtest/gtest.h>

#include "platform/device/random.h"

using Engine::Random;

TEST(Random, SameSeedGivesTheSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    differs = differs || x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(Random, RangesStayInsideTheirBoundsAndCoverThem) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
    float f = r.Range(2.0f, 5.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 5.0f);
    glm::vec2 p = r.InsideUnitCircle();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
  }
  // The integer maximum is excluded, so -3 to 3 gives seven values, and 2000 draws make missing
  // one practically impossible.
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(r.Range(5, 5), 5);  // empty range: the minimum
  EXPECT_EQ(r.Range(3.0f, 1.0f), 3.0f);
}
