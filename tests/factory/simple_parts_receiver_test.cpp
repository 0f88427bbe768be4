/*
 * Checks a bunker that stacks delivered parts and hands them out again, last in, first out. A
 * delivery has two steps: GetLoadAnchor announces a part, counting it and raising the landing
 * point, and Loaded later stores the part itself. GetItem reverses both. LoadedCount therefore
 * follows announcements while ItemsCount follows stored parts, and the tests drive the two apart
 * to check each.
 */
#include "factory/simple_parts_receiver.h"

#include <gtest/gtest.h>

#include <vector>

#include "factory_test_support.h"

using namespace FactoryTest;
using IdleArcadeFramework::GameItemsType;
using IdleArcadeFramework::PortableItem;

namespace {
struct Bunker {
  explicit Bunker(float capacity = 5) : wheels(GameItemsType::WheelBicycle) {
    Build b(systems.world);
    auto* go = Engine::GameObject::Create("Bunker");
    go->GetTransform().SetPosition({1, 0, 2});
    anchor = Engine::GameObject::Create("LoadAnchor", &go->GetTransform());
    // The empty bunker's anchor sits at height 0.5, which the tests subtract to get the rise
    // alone.
    anchor->GetTransform().SetLocalPosition({0, 0.5f, 0});
    receiver = go->AddComponent<SimplePartsReceiver>();
    receiver->_loadAnchor = anchor;
    receiver->_maxLoadCapacity = capacity;
    receiver->OnUpdateItems().Add([this](int n) { counts.push_back(n); });
  }
  float AnchorHeight() const { return anchor->GetTransform().Position().y; }
  Systems systems;
  ArcadeTest::ItemSource wheels;
  Engine::GameObject* anchor;
  SimplePartsReceiver* receiver;
  std::vector<int> counts;
};
}  // namespace

TEST(SimplePartsReceiver, LandingPointRisesForTheFirstFourPartsOnly) {
  Bunker b(10);
  std::vector<float> heights;
  // No part is delivered here: asking for the anchor is enough to raise it and to report a new
  // count.
  for (int i = 0; i < 6; ++i) heights.push_back(b.receiver->GetLoadAnchor()->GetTransform().Position().y - 0.5f);
  // Each announcement adds 0.35 up to the fourth, 4 x 0.35 = 1.40; the fifth and sixth still count
  // but land at the same height.
  const std::vector<float> expected{0.35f, 0.70f, 1.05f, 1.40f, 1.40f, 1.40f};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(heights[i], expected[i], 1e-4f) << i;
  EXPECT_EQ(b.receiver->LoadedCount(), 6);
  EXPECT_EQ(b.counts, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(SimplePartsReceiver, GivesTheMostRecentPartFirstAndLowersTheLandingPoint) {
  Bunker b;
  std::vector<PortableItem*> parts;
  for (int i = 0; i < 3; ++i) {
    b.receiver->GetLoadAnchor();
    parts.push_back(b.wheels.Take());
    b.receiver->Loaded(parts.back());
  }
  EXPECT_EQ(b.receiver->GetCapacity(), 2);
  EXPECT_EQ(b.receiver->GetItem(false), parts[2]);
  EXPECT_TRUE(parts[2]->GetGameObject()->ActiveSelf());  // kept alive for the machine
  // Three announced parts less the one taken leave 2 x 0.35 = 0.70.
  EXPECT_NEAR(b.AnchorHeight() - 0.5f, 0.70f, 1e-4f);
  EXPECT_EQ(b.receiver->GetItem(true), parts[1]);
  EXPECT_FALSE(parts[1]->GetGameObject()->ActiveSelf());  // back in its pool
  EXPECT_EQ(b.receiver->ItemsCount(), 1);
  EXPECT_EQ(b.receiver->LoadedCount(), 1);
}

TEST(SimplePartsReceiver, TakingAPartNeverAnnouncedLeavesTheCountAtZero) {
  Bunker b;
  b.receiver->Loaded(b.wheels.Take());
  ASSERT_EQ(b.receiver->LoadedCount(), 0);
  EXPECT_NE(b.receiver->GetItem(false), nullptr);
  EXPECT_EQ(b.receiver->LoadedCount(), 0);
  EXPECT_EQ(b.receiver->GetItem(false), nullptr);  // empty: nothing changes
  // One report covers the delivery and both takes, so the take from the empty bunker sent none.
  EXPECT_EQ(b.counts, (std::vector<int>{0}));
}

TEST(SimplePartsReceiver, PartArrivingAtAFullBunkerGoesBackToItsPoolAndGivesUpItsPlace) {
  Bunker b(2);
  std::vector<PortableItem*> parts;
  // Three places are announced before anything lands, one more than the bunker holds.
  for (int i = 0; i < 3; ++i) {
    b.receiver->GetLoadAnchor();
    parts.push_back(b.wheels.Take());
  }
  for (auto* p : parts) b.receiver->Loaded(p);
  EXPECT_EQ(b.receiver->ItemsCount(), 2);
  EXPECT_EQ(b.receiver->LoadedCount(), 2);
  EXPECT_FALSE(parts[2]->GetGameObject()->ActiveSelf());
  // The refused part gives back its 0.35, so the rise drops from 1.05 to 0.70.
  EXPECT_NEAR(b.AnchorHeight() - 0.5f, 0.70f, 1e-4f);
  EXPECT_EQ(b.receiver->GetCapacity(), 0);
}

TEST(SimplePartsReceiver, StartingReportsTheCountOnce) {
  Bunker b;
  Frames(b.systems.world, 2);
  EXPECT_EQ(b.counts, (std::vector<int>{0}));
}
