// The worker on a small factory floor, steered through the input system as the joystick
// drives it: loads from a stock pad and unloads into a bunker.
#include <gtest/gtest.h>

#include <vector>

#include "arcade/actor_stock_items_loader.h"
#include "arcade/items_spawner.h"
#include "arcade/player_mover.h"
#include "content/arcade_stations.h"
#include "content/worker_prefab.h"
#include "framework/game_systems.h"
#include "framework/gameplay_joystick.h"
#include "framework/initializable_component.h"
#include "framework/input_system.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/random.h"

using namespace IdleArcadeFramework;

namespace {
constexpr double kFrame = 1.0 / 60.0;

/// Stands in for the on-screen stick: raises the drag and release events the widget raises.
struct TestStick : Engine::Component, GameFramework::IGameplayJoystickInput {
  Engine::Signal<glm::vec2>& OnDown() override { return down; }
  Engine::Signal<glm::vec2>& OnUp() override { return up; }
  Engine::Signal<float>& OnHorizontalDrag() override { return horizontal; }
  Engine::Signal<float>& OnVerticalDrag() override { return vertical; }
  // Sends the two axes once and holds nothing itself. WalkUntil calls it a single time and then
  // steps the world, so the listening side has to keep the last values until Release.
  void Drag(glm::vec2 v) {
    horizontal.Invoke(v.x);
    vertical.Invoke(v.y);
  }
  void Release() { up.Invoke(last); }
  Engine::Signal<glm::vec2> down, up;
  Engine::Signal<float> horizontal, vertical;
  glm::vec2 last{0};
};

struct Level {
  Level() {
    Engine::Random::Global().Seed(1234);
    GameFramework::GameSystems::ResetForTests();
    Engine::GameObject::Create("GameSystems")->AddComponent<GameFramework::GameSystems>();
    auto* ui = Engine::GameObject::Create("LevelSystems");
    stick = Engine::GameObject::Create("Joystick", &ui->GetTransform())->AddComponent<TestStick>();
    input = std::make_unique<GameFramework::InputSystem>(&ui->GetTransform());
    // The services get a plain pointer while `input` keeps the ownership. This comes before the
    // worker's components are initialized below, so the input system can be found by then.
    GameFramework::GameSystems::SceneServices()->Register<GameFramework::InputSystem>(input.get());

    auto* level = Engine::GameObject::Create("Level");
    Content::StockSettings paint;
    paint.type = GameItemsType::PaintBicycle;
    paint.startNow = true;
    // The stock stands at z = 14, turned by half a circle, so its pad lies on the near side, where
    // a worker coming from the origin reaches it at about z = 11.7.
    stock = Content::BuildStock(&level->GetTransform(), {0, 0, 14}, glm::pi<float>(), paint);
    Content::DropZoneSettings zone;
    zone.type = GameItemsType::PaintBicycle;
    zone.theme = glm::vec4(0.2f, 0.7f, 0.7f, 1);
    bunker = Content::BuildDropZone(&level->GetTransform(), {6, 0, 12}, zone);

    player = Engine::GameObject::Create("Player", &level->GetTransform());
    Content::BuildWorker(player);
    loader = player->GetComponent<ActorStockItemsLoader>();
    mover = player->GetComponent<Player::PlayerMover>();
    std::vector<GameFramework::IInitializableComponent*> init;
    player->GetComponents<GameFramework::IInitializableComponent>(init);
    for (auto* c : init) c->Initialize();
  }
  void Step(double seconds) {
    const double end = world.TimeSinceStart() + seconds;
    while (world.TimeSinceStart() < end) world.Step(kFrame);
  }
  /// Holds the stick until `done` or the time runs out.
  bool WalkUntil(glm::vec2 stickValue, const std::function<bool()>& done, double maxSeconds = 10) {
    // `done` is asked before the first step, so a goal already met moves nothing. The stick is let
    // go on a timeout too, and `done` is asked once more for the result, so running out of time
    // short of the goal returns false.
    stick->Drag(stickValue);
    const double end = world.TimeSinceStart() + maxSeconds;
    while (!done() && world.TimeSinceStart() < end) world.Step(kFrame);
    stick->Release();
    return done();
  }
  glm::vec3 At() const { return player->GetTransform().Position(); }

  // Members are built in this order and destroyed in reverse: the world is there before the
  // constructor body creates objects, and it outlives `input`, which was built on the transform of
  // one of them.
  Engine::World world;
  TestStick* stick;
  std::unique_ptr<GameFramework::InputSystem> input;
  Content::StockStation stock;
  Content::DropZoneStation bunker;
  Engine::GameObject* player;
  ActorStockItemsLoader* loader;
  Player::PlayerMover* mover;
};
}  // namespace

TEST(WorkerCarry, LoadsFromAStockPadOnePerSecondAndUnloadsIntoABunker) {
  Level l;
  l.Step(6);  // the stock fills meanwhile
  // More cans than the worker's four, so the stock cannot be what ends the loading.
  ASSERT_GE(l.stock.grid->CountReadyItems(), 6);
  ASSERT_EQ(l.At(), glm::vec3(0));

  // Walk forward onto the pad in front of the stock and stand.
  ASSERT_TRUE(l.WalkUntil({0, 1}, [&] { return l.At().z >= 11.7f; }));
  // Release only raises an event; one more step lets the mover act on it before its speed is read.
  l.world.Step(kFrame);
  EXPECT_EQ(l.mover->Speed(), 0.0f);
  ASSERT_EQ(l.loader->CurrentButton(), l.stock.pad);
  std::vector<double> loads;
  int last = l.loader->Count();
  if (last > 0) loads.push_back(l.world.TimeSinceStart());
  const double stoodAt = l.world.TimeSinceStart();
  // At one can a second, four loads take about 4 seconds at most; the rest of the 5.5 would show a
  // fifth if the capacity did not hold.
  while (l.world.TimeSinceStart() < stoodAt + 5.5) {
    l.world.Step(kFrame);
    if (l.loader->Count() != last) loads.push_back(l.world.TimeSinceStart());
    last = l.loader->Count();
  }
  ASSERT_EQ(loads.size(), 4u);  // capacity 4
  for (std::size_t i = 1; i < loads.size(); ++i) EXPECT_NEAR(loads[i] - loads[i - 1], 1.0, 1.5 * kFrame);
  EXPECT_FALSE(l.loader->IsLoading());
  // Each can raises the load point by 0.4, so four put it at 1.6; after the unloading it must be
  // back at 0.
  EXPECT_NEAR(l.loader->LoadPoint()->LocalPosition().y, 4 * 0.4f, 1e-4f);
  auto summary = Content::PlayerSummary();
  EXPECT_EQ(summary["carried"].size(), 4u);
  EXPECT_EQ(summary["carried"][0], "PaintBicycle");

  // Walk to the bunker's drop zone and stand: the cans fly in one by one.
  ASSERT_TRUE(l.WalkUntil({1, 0}, [&] { return l.At().x >= 6.0f; }));
  l.Step(4);
  EXPECT_EQ(l.loader->Count(), 0);
  EXPECT_NEAR(l.loader->LoadPoint()->LocalPosition().y, 0.0f, 1e-4f);
  EXPECT_EQ(l.bunker.receiver->Capacity(), 6);
  summary = Content::PlayerSummary();
  EXPECT_TRUE(summary["carried"].empty());
  EXPECT_NEAR(summary["x"].get<float>(), l.At().x, 1e-4f);
}
