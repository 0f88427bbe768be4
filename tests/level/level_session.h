#pragma once
// The real game booted headless with a fixed seed and frame time, and a thumb on its on-screen
// joystick: the level tests hold the stick at a chosen deflection through the input injection
// API, as a player's finger would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "arcade/actor_stock_items_loader.h"
#include "arcade/player_mover.h"
#include "content/game_app.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_system.h"

namespace LevelTest {

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr glm::vec2 kScreen{540, 960};

class LevelSession : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/level-session-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    Engine::Random::Global().Seed(1);
    GameFramework::GameSystems::ResetForTests();
    Content::GameOptions options;
    options.dataDir = (std::filesystem::path(root) / "data").string();
    options.assetsDir = FACTORY_SOURCE_DIR "/assets";
    std::string error;
    ASSERT_TRUE(Content::PrepareGame(options, &error)) << error;
    world = std::make_unique<Engine::World>();
    world->Module<Engine::Input>();
    world->Module<Engine::UiSystem>().SetScreenSize(static_cast<int>(kScreen.x), static_cast<int>(kScreen.y));
    Content::RegisterScenes(*world);
    Content::StartGame(*world);
    Step(1.0);
    ASSERT_EQ(world->ActiveSceneName(), "FactoryLevel");
    player = world->Find("Player");
    ASSERT_NE(player, nullptr);
    loader = player->GetComponent<IdleArcadeFramework::ActorStockItemsLoader>();
    mover = player->GetComponent<IdleArcadeFramework::Player::PlayerMover>();
    factory = world->FindObjectOfType<Factory>();
    joystick = world->FindObjectOfType<Engine::Joystick>();
    ASSERT_TRUE(loader && mover && factory && joystick);
  }
  void TearDown() override {
    world.reset();
    Content::ShutdownGame();
    std::filesystem::remove_all(root);
  }

  void Step(double seconds) {
    const double end = world->TimeSinceStart() + seconds;
    while (world->TimeSinceStart() + 1e-9 < end) world->Step(kFrame);
  }
  glm::vec3 At() const { return player->GetTransform().Position(); }

  /// Puts the thumb down in the lower part of the screen; screen right is world +x, up is +z.
  void Press() {
    world->Module<Engine::Input>().InjectPointerDown(kThumb);
    held = true;
  }
  /// Holds the stick in world direction `dir` (x, z) at `deflection` (0..1) of its radius.
  void Hold(glm::vec2 dir, float deflection) {
    if (!held) Press();
    const float len = glm::length(dir);
    const glm::vec2 d = len > 0 ? dir / len : glm::vec2(0);
    const float px = deflection * joystick->Radius * joystick->CanvasScale();
    world->Module<Engine::Input>().InjectPointerMove(kThumb + glm::vec2(d.x, -d.y) * px);  // screen y grows down
  }
  void Release() {
    if (!held) return;
    world->Module<Engine::Input>().InjectPointerUp(kThumb);
    held = false;
  }
  /// Holds the stick for `seconds`, calling `eachFrame` after every frame.
  void HoldFor(glm::vec2 dir, float deflection, double seconds, const std::function<void()>& eachFrame = {}) {
    const double end = world->TimeSinceStart() + seconds;
    while (world->TimeSinceStart() + 1e-9 < end) {
      Hold(dir, deflection);
      world->Step(kFrame);
      if (eachFrame) eachFrame();
    }
    Release();
  }
  /// Steers toward `target` at `deflection` until within `radius` of it, then lifts the thumb.
  bool WalkTo(glm::vec3 target, float deflection, float radius = 0.2f, double maxSeconds = 15) {
    const double end = world->TimeSinceStart() + maxSeconds;
    bool arrived = false;
    while (world->TimeSinceStart() < end) {
      glm::vec3 d = target - At();
      d.y = 0;
      if (glm::length(d) <= radius) {
        arrived = true;
        break;
      }
      Hold(glm::vec2(d.x, d.z), deflection);
      world->Step(kFrame);
    }
    Release();
    world->Step(kFrame);
    return arrived;
  }

  static constexpr glm::vec2 kThumb{kScreen.x * 0.5f, kScreen.y * 0.75f};
  std::string root;
  std::unique_ptr<Engine::World> world;
  Engine::GameObject* player = nullptr;
  IdleArcadeFramework::ActorStockItemsLoader* loader = nullptr;
  IdleArcadeFramework::Player::PlayerMover* mover = nullptr;
  Factory* factory = nullptr;
  Engine::Joystick* joystick = nullptr;
  bool held = false;
};

}  // namespace LevelTest
