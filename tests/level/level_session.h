#pragma once
// The booted game of level_driver.h as a test fixture, with a thumb on its on-screen joystick:
// the level tests hold the stick at a chosen deflection through the input injection API, as a
// player's finger would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "arcade/player_mover.h"
#include "level_driver.h"
#include "platform/ui/joystick.h"

namespace LevelTest {

using LevelDriver::kFrame;
using LevelDriver::kScreen;

class LevelSession : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<LevelDriver::Game>(1);
    ASSERT_TRUE(game->ok) << game->error;
    world = game->world.get();
    player = game->player;
    loader = game->loader;
    factory = game->factory;
    mover = player->GetComponent<IdleArcadeFramework::Player::PlayerMover>();
    joystick = world->FindObjectOfType<Engine::Joystick>();
    ASSERT_TRUE(mover && joystick);
  }
  void TearDown() override { game.reset(); }

  void Step(double seconds) { game->Step(seconds); }
  glm::vec3 At() const { return game->At(); }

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
    glm::vec3 d = target - At();
    d.y = 0;
    if (glm::length(d) <= radius) {  // there already: the thumb does not touch the stick
      Release();
      world->Step(kFrame);
      return true;
    }
    const bool down = held;
    held = false;  // the walk lifts it
    return game->Steer(target, deflection * joystick->Radius * joystick->CanvasScale(), radius, maxSeconds, down);
  }
  /// Round the machines and the belt along the navigation mesh's path, corner by corner, as a
  /// player steers round them.
  bool WalkAround(glm::vec3 place) {
    for (const glm::vec3& p : game->Waypoints(place))
      if (!WalkTo(p, 1.0f, 0.4f)) return false;
    return true;
  }
  /// Loads at the feed's pad and unloads into its bunker, walking with the stick.
  void Feed(const LevelDriver::Feed& f) {
    const int capacity = static_cast<int>(loader->_loadMaxCount);
    ASSERT_TRUE(WalkAround(f.pad->GetTransform().Position())) << "to the pad at " << At().x << " " << At().z;
    const double end = world->TimeSinceStart() + capacity + 3.0;
    while (loader->Count() < capacity && world->TimeSinceStart() < end) world->Step(kFrame);
    ASSERT_TRUE(WalkAround(f.bunker->GetTransform().Position())) << "to the bunker";
    const double until = world->TimeSinceStart() + capacity + 3.0;
    while (loader->Count() > 0 && world->TimeSinceStart() < until) world->Step(kFrame);
  }


  static constexpr glm::vec2 kThumb{kScreen.x * 0.5f, kScreen.y * 0.75f};
  std::unique_ptr<LevelDriver::Game> game;
  Engine::World* world = nullptr;
  Engine::GameObject* player = nullptr;
  IdleArcadeFramework::ActorStockItemsLoader* loader = nullptr;
  IdleArcadeFramework::Player::PlayerMover* mover = nullptr;
  Factory* factory = nullptr;
  Engine::Joystick* joystick = nullptr;
  bool held = false;
};

}  // namespace LevelTest
