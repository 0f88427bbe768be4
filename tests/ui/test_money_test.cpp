/*
 * Steps a world at 60 frames per second and watches a component throw items from one transform to
 * another. The first test checks the throwing rate, the landing point and the limit on live items;
 * the second follows a single item to measure its arc. Both set the two ends and the item template
 * before the first step.
 */
#include "ui/test_money.h"

#include <gtest/gtest.h>

#include "arcade/collectable_item.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace {

TEST(TestMoney, ThrowsAMoneyItemEveryTenthOfASecondOntoItsTargetAndKeepsTheirNumberBounded) {
  Engine::World world;
  auto* from = &Engine::GameObject::Create("From")->GetTransform();
  auto* to = &Engine::GameObject::Create("To")->GetTransform();
  to->SetPosition({4, 0, 2});
  auto* spray = Engine::GameObject::Create("TestMoney")->AddComponent<GameUI::TestMoney>();
  spray->_from = from;
  spray->_to = to;
  // A template is a name and a function that builds the object under a given parent. The component
  // added here is what the searches below count.
  spray->_itemTemplate = {"Money", [](Engine::Transform* parent) {
                            auto* go = Engine::GameObject::Create("Note", parent);
                            go->AddComponent<IdleArcadeFramework::CollectableItem>();
                            return go;
                          }};
  auto step = [&](double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 0.35 seconds gives 21 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.Step(1.0 / 60);
  };
  // A wait may end up to a frame late, so a period is six or seven frames.
  step(0.35);
  EXPECT_GE(spray->Thrown(), 2);
  EXPECT_LE(spray->Thrown(), 3);
  step(1.0);
  const int thrown = spray->Thrown();
  // By now 81 frames have run: 81 / 7 is about 11.6 and 81 / 6 is 13.5, hence 11 to 14.
  EXPECT_GE(thrown, 11);
  EXPECT_LE(thrown, 14);
  std::vector<IdleArcadeFramework::CollectableItem*> notes;
  world.FindObjectsOfType(notes);
  ASSERT_FALSE(notes.empty());
  EXPECT_NEAR(glm::distance(notes.front()->GetTransform().Position(), to->Position()), 0.0f, 1e-4f);
  step(10);
  EXPECT_GE(spray->Thrown(), 95);
  EXPECT_EQ(spray->ItemsAlive(), GameUI::TestMoney::kMaxItems);
  notes.clear();
  // Counted in the world as well, so surplus items must really be gone and not just dropped from
  // the component's own tally.
  world.FindObjectsOfType(notes);
  EXPECT_EQ(static_cast<int>(notes.size()), GameUI::TestMoney::kMaxItems);
}

TEST(TestMoney, AThrowRisesByTheArcHeightAtItsMiddle) {
  Engine::World world;
  auto* from = &Engine::GameObject::Create("From")->GetTransform();
  auto* to = &Engine::GameObject::Create("To")->GetTransform();
  // Both ends lie at height 0, so the highest point seen is the arc's own height.
  to->SetPosition({6, 0, 0});
  auto* spray = Engine::GameObject::Create("TestMoney")->AddComponent<GameUI::TestMoney>();
  spray->_from = from;
  spray->_to = to;
  spray->_itemTemplate = {"Money", [](Engine::Transform* parent) { return Engine::GameObject::Create("Note", parent); }};
  float highest = 0;
  Engine::GameObject* first = nullptr;
  for (int i = 0; i < 50; ++i) {
    world.Step(1.0 / 60);
    // Looked up only until found, so later notes of the same name do not replace the one being
    // followed.
    if (!first) first = world.Find("Note");
    if (first) highest = std::max(highest, first->GetTransform().Position().y);
  }
  ASSERT_NE(first, nullptr);
  // Height is sampled once per frame and can miss the exact peak, hence the tolerance.
  EXPECT_NEAR(highest, GameUI::TestMoney::kArcHeight, 0.05f);
}

}  // namespace
