#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/spline/spline_path.h"

using namespace Engine;

namespace {

SplinePath* MakePath(const std::vector<glm::vec3>& points, bool closed = false) {
  auto* go = GameObject::Create("path");
  auto* path = go->AddComponent<SplinePath>();
  path->SetPoints(points);
  path->SetClosed(closed);
  return path;
}

std::vector<glm::vec3> Arc(float radius, float radians, int points) {
  std::vector<glm::vec3> out;
  for (int i = 0; i < points; ++i) {
    float a = radians * static_cast<float>(i) / static_cast<float>(points - 1);
    out.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
  }
  return out;
}

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(SplinePath, TwoPointsMakeAStraightLineWalkedAtEvenPace) {
  World w;
  auto* path = MakePath({{0, 0, 0}, {6, 0, 8}});
  EXPECT_NEAR(path->Length(), 10.0f, 1e-4);
  for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) ExpectNear(path->EvaluatePosition(t), glm::vec3(6, 0, 8) * t, 1e-4f);
  ExpectNear(path->EvaluateTangent(0.3f), glm::vec3(0.6f, 0, 0.8f), 1e-5f);
}

TEST(SplinePath, LengthOfAQuarterCircleMatchesTheArc) {
  World w;
  auto* path = MakePath(Arc(5.0f, glm::half_pi<float>(), 9));
  EXPECT_NEAR(path->Length(), 5.0f * glm::half_pi<float>(), 0.01f * 5.0f * glm::half_pi<float>());
  // Every point of the curve stays close to the circle it was laid on.
  for (int i = 0; i <= 20; ++i) {
    glm::vec3 p = path->EvaluatePosition(static_cast<float>(i) / 20.0f);
    EXPECT_NEAR(glm::length(p), 5.0f, 0.02f);
  }
}

TEST(SplinePath, CurvePassesThroughEveryControlPoint) {
  World w;
  std::vector<glm::vec3> pts{{0, 0, 0}, {2, 0, 3}, {5, 1, 3}, {6, 0, 0}, {9, 0, -1}};
  auto* path = MakePath(pts);
  for (int i = 0; i < static_cast<int>(pts.size()); ++i) {
    ExpectNear(path->EvaluatePosition(path->PointFraction(i)), pts[static_cast<std::size_t>(i)], 1e-3f);
    ExpectNear(path->GetPoint(i), pts[static_cast<std::size_t>(i)], 1e-5f);
  }
  EXPECT_FLOAT_EQ(path->PointFraction(0), 0.0f);
  EXPECT_FLOAT_EQ(path->PointFraction(4), 1.0f);
}

TEST(SplinePath, EqualStepsOfTheFractionAreEqualDistances) {
  World w;
  // Uneven spacing of the control points must not show in the pace.
  auto* path = MakePath({{0, 0, 0}, {0.5f, 0, 1}, {4, 0, 2}, {5, 0, 8}, {12, 0, 9}});
  const int steps = 200;
  float expected = path->Length() / steps;
  glm::vec3 prev = path->EvaluatePosition(0);
  float total = 0;
  for (int i = 1; i <= steps; ++i) {
    glm::vec3 p = path->EvaluatePosition(static_cast<float>(i) / steps);
    float d = glm::length(p - prev);
    EXPECT_NEAR(d, expected, 0.02f * expected) << "step " << i;
    total += d;
    prev = p;
  }
  EXPECT_NEAR(total, path->Length(), 0.005f * path->Length());
  EXPECT_NEAR(path->FractionToDistance(0.25f), 0.25f * path->Length(), 1e-4);
  EXPECT_NEAR(path->DistanceToFraction(path->Length() * 0.6f), 0.6f, 1e-5);
}

TEST(SplinePath, ProjectionFindsTheNearestFraction) {
  World w;
  auto* line = MakePath({{0, 0, 0}, {10, 0, 0}});
  struct Case {
    glm::vec3 query;
    float fraction;
    glm::vec3 nearest;
  };
  const Case cases[] = {
      {{3, 0, 2}, 0.3f, {3, 0, 0}},     // beside the line
      {{7.5f, -4, 0}, 0.75f, {7.5f, 0, 0}},
      {{-5, 0, 1}, 0.0f, {0, 0, 0}},    // before the start
      {{14, 2, 0}, 1.0f, {10, 0, 0}},   // past the end
  };
  for (const Case& c : cases) {
    glm::vec3 nearest;
    EXPECT_NEAR(line->Project(c.query, &nearest), c.fraction, 1e-4);
    ExpectNear(nearest, c.nearest, 1e-3f);
  }

  // On a curve, the point found is the closest one: nothing on the curve is nearer.
  auto* arc = MakePath(Arc(5.0f, glm::pi<float>(), 9));
  glm::vec3 q{1, 0, 7};
  glm::vec3 nearest;
  float t = arc->Project(q, &nearest);
  ExpectNear(arc->EvaluatePosition(t), nearest, 2e-3f);
  float best = glm::length(nearest - q);
  for (int i = 0; i <= 1000; ++i) EXPECT_GE(glm::length(arc->EvaluatePosition(i / 1000.0f) - q), best - 1e-3f);
  // A point on the curve projects to its own fraction.
  EXPECT_NEAR(arc->Project(arc->EvaluatePosition(0.37f)), 0.37f, 1e-3);
}

TEST(SplinePath, RotationFacesAlongThePathWithUpKept) {
  World w;
  auto* path = MakePath(Arc(5.0f, glm::pi<float>(), 9));
  for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
    glm::quat q = path->EvaluateRotation(t);
    ExpectNear(q * glm::vec3(0, 0, 1), path->EvaluateTangent(t), 1e-4f);
    EXPECT_NEAR((q * glm::vec3(0, 1, 0)).y, 1.0f, 1e-4);
  }
  // Going round counter-clockwise seen from above: at the top of the half circle we head -x.
  ExpectNear(path->EvaluateTangent(0.5f), {-1, 0, 0}, 1e-2f);
  // Straight up is not a crash and still faces along the path.
  auto* shaft = MakePath({{0, 0, 0}, {0, 5, 0}});
  glm::quat q = shaft->EvaluateRotation(0.5f);
  ExpectNear(q * glm::vec3(0, 0, 1), {0, 1, 0}, 1e-4f);
  EXPECT_NEAR(glm::length(q), 1.0f, 1e-5);
}

TEST(SplinePath, MovingTheObjectMovesThePathAndPointsStayLocal) {
  World w;
  auto* path = MakePath({{0, 0, 0}, {4, 0, 0}});
  path->GetTransform().SetPosition({10, 0, 5});
  ExpectNear(path->GetPoint(0), {10, 0, 5}, 1e-5f);
  ExpectNear(path->EvaluatePosition(1.0f), {14, 0, 5}, 1e-4f);

  // Turned a quarter about y: local +x becomes world -z.
  path->GetTransform().SetRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
  ExpectNear(path->EvaluatePosition(1.0f), {10, 0, 1}, 1e-4f);
  ExpectNear(path->EvaluateTangent(0.5f), {0, 0, -1}, 1e-4f);

  // Scaled by 2 the path is twice as long; a point written in world space lands where asked.
  path->GetTransform().SetLocalScale({2, 2, 2});
  EXPECT_NEAR(path->Length(), 8.0f, 1e-4);
  path->SetPoint(1, {10, 0, 9});
  ExpectNear(path->GetPoint(1), {10, 0, 9}, 1e-4f);
  ExpectNear(path->EvaluatePosition(1.0f), {10, 0, 9}, 1e-4f);

  // A path under a moving parent follows it too.
  auto* parent = GameObject::Create("carrier");
  path->GetTransform().SetParent(&parent->GetTransform());
  glm::vec3 before = path->EvaluatePosition(0.5f);
  parent->GetTransform().SetPosition({0, 3, 0});
  ExpectNear(path->EvaluatePosition(0.5f), before + glm::vec3(0, 3, 0), 1e-4f);
}

TEST(SplinePath, EditingPointsRebuildsTheCurve) {
  World w;
  auto* path = MakePath({{0, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(path->Length(), 10.0f, 1e-4);
  path->AddPoint({10, 0, 10});
  EXPECT_EQ(path->PointCount(), 3);
  EXPECT_GT(path->Length(), 19.0f);
  path->InsertPoint(0, {-5, 0, 0});
  ExpectNear(path->EvaluatePosition(0), {-5, 0, 0}, 1e-5f);
  path->RemovePoint(0);
  path->RemovePoint(2);
  EXPECT_NEAR(path->Length(), 10.0f, 1e-4);
  // Out-of-range edits are ignored.
  path->SetPoint(7, {1, 1, 1});
  path->RemovePoint(-1);
  EXPECT_EQ(path->PointCount(), 2);
  EXPECT_NEAR(path->Length(), 10.0f, 1e-4);
}

TEST(SplinePath, DegeneratePathsAreSafe) {
  World w;
  auto* empty = MakePath({});
  empty->GetTransform().SetPosition({1, 2, 3});
  EXPECT_EQ(empty->Length(), 0.0f);
  ExpectNear(empty->EvaluatePosition(0.5f), {1, 2, 3}, 1e-6f);
  ExpectNear(empty->EvaluateTangent(0.5f), {0, 0, 1}, 1e-6f);
  EXPECT_EQ(empty->Project({5, 5, 5}), 0.0f);
  EXPECT_EQ(empty->DistanceToFraction(3.0f), 0.0f);
  ExpectNear(empty->GetPoint(0), {1, 2, 3}, 1e-6f);

  auto* single = MakePath({{4, 0, 4}});
  glm::vec3 nearest;
  EXPECT_EQ(single->Project({0, 0, 0}, &nearest), 0.0f);
  ExpectNear(nearest, {4, 0, 4}, 1e-6f);
  ExpectNear(single->EvaluatePosition(1.0f), {4, 0, 4}, 1e-6f);

  // Repeated points: zero length and no NaN anywhere.
  auto* same = MakePath({{2, 0, 2}, {2, 0, 2}, {2, 0, 2}});
  EXPECT_NEAR(same->Length(), 0.0f, 1e-6);
  glm::vec3 p = same->EvaluatePosition(0.5f);
  glm::quat q = same->EvaluateRotation(0.5f);
  EXPECT_FALSE(std::isnan(p.x) || std::isnan(q.w));
  ExpectNear(p, {2, 0, 2}, 1e-5f);

  // A doubled point in the middle of a path does not break the pace or the tangent.
  auto* doubled = MakePath({{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(doubled->Length(), 10.0f, 0.05f);
  glm::vec3 tan = doubled->EvaluateTangent(doubled->PointFraction(1));
  EXPECT_FALSE(std::isnan(tan.x));
  EXPECT_NEAR(glm::length(tan), 1.0f, 1e-4);

  // Fractions outside [0, 1] are clamped on an open path.
  auto* line = MakePath({{0, 0, 0}, {1, 0, 0}});
  ExpectNear(line->EvaluatePosition(-3.0f), {0, 0, 0}, 1e-6f);
  ExpectNear(line->EvaluatePosition(7.0f), {1, 0, 0}, 1e-6f);
  ExpectNear(line->EvaluatePosition(NAN), {0, 0, 0}, 1e-6f);
}

TEST(SplinePath, ClosedPathReturnsToItsStart) {
  World w;
  auto* loop = MakePath({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
  ExpectNear(loop->EvaluatePosition(1.0f), {0, 0, 0}, 1e-3f);
  EXPECT_GT(loop->Length(), 16.0f);
  ExpectNear(loop->EvaluatePosition(1.25f), loop->EvaluatePosition(0.25f), 1e-4f);
  // Just before closing, the loop heads back to the first point.
  EXPECT_LT(loop->EvaluateTangent(0.99f).z, -0.5f);
  float t = loop->Project({-1, 0, 2});
  EXPECT_NEAR(t, 0.875f, 0.01f);
}
