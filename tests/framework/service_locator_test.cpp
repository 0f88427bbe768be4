/*
 * Checks the type-keyed service registry and the singleton component that holds a global and a
 * scene-wide instance of it. The registry tests use a local locator, while the GameSystems tests
 * go through its static accessors. That static state outlives a single test, so each of those
 * tests resets the singleton before adding the component.
 */
#include <gtest/gtest.h>

#include "framework/game_systems.h"
#include "framework/service_locator.h"
#include "platform/core/world.h"

using namespace GameFramework;

namespace {
struct ISaveThing {
  virtual ~ISaveThing() = default;
};
struct SaveThing : ISaveThing {};
struct Other {};
}  // namespace

TEST(ServiceLocator, SecondRegistrationReplacesTheFirst) {
  ServiceLocator l;
  Other a, b;
  l.Register<Other>(&a);
  l.Register<Other>(&b);
  EXPECT_EQ(l.Resolve<Other>(), &b);
  EXPECT_EQ(l.Count(), 1u);
}

TEST(ServiceLocator, KeyIsTheRegisteredTypeNotTheDynamicType) {
  ServiceLocator l;
  SaveThing s;
  l.Register<ISaveThing>(&s);
  EXPECT_EQ(l.Resolve<ISaveThing>(), &s);
  // The lookup compares the registered type only and does not search derived types, so the same
  // object is not found as SaveThing.
  EXPECT_EQ(l.Resolve<SaveThing>(), nullptr);
  l.UnRegister<SaveThing>();  // absent key: silent
  l.UnRegister<ISaveThing>();
  EXPECT_EQ(l.Resolve<ISaveThing>(), nullptr);
}

TEST(GameSystems, ClaimsTheSingletonAndALaterOneDestroysItsOwnObject) {
  // An instance left by an earlier test would make the component added below count as the later
  // one and destroy its own object.
  Singleton<GameSystems>::ResetForTests();
  Engine::World world;
  EXPECT_EQ(GameSystems::Services(), nullptr);
  auto* first = Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
  EXPECT_EQ(GameSystems::Instance(), first);
  Other o;
  GameSystems::Services()->Register<Other>(&o);
  auto* secondObject = Engine::GameObject::Create("Systems2");
  secondObject->AddComponent<GameSystems>();
  // The destroyed mark is set within AddComponent; no frame has to pass first.
  EXPECT_TRUE(secondObject->IsDestroyed());
  EXPECT_EQ(GameSystems::Instance(), first);
  // The rejected component must leave the registry of the first one untouched.
  EXPECT_EQ(GameSystems::Services()->Resolve<Other>(), &o);
}

TEST(GameSystems, ResetSceneLocatorEmptiesOnlyTheSceneRegistry) {
  Singleton<GameSystems>::ResetForTests();
  Engine::World world;
  Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
  Other global, scene;
  GameSystems::Services()->Register<Other>(&global);
  GameSystems::SceneServices()->Register<Other>(&scene);
  GameSystems::ResetSceneLocator();
  EXPECT_EQ(GameSystems::SceneServices()->Resolve<Other>(), nullptr);
  EXPECT_EQ(GameSystems::Services()->Resolve<Other>(), &global);
}

TEST(GameSystems, SurvivesSceneLoads) {
  Singleton<GameSystems>::ResetForTests();
  Engine::World world;
  world.RegisterScene("Boot", [] { Engine::GameObject::Create("Systems")->AddComponent<GameSystems>(); });
  world.RegisterScene("Level", [] {});
  world.LoadScene("Boot");
  auto* s = GameSystems::Instance();
  world.LoadScene("Level");
  world.Step(0.016f);
  // The systems object was created by Boot, yet loading Level must not take it away with the rest
  // of that scene.
  EXPECT_EQ(GameSystems::Instance(), s);
  world.LoadScene("Boot");  // entering boot again: the new one destroys itself
  world.Step(0.016f);
  world.Step(0.016f);
  EXPECT_EQ(GameSystems::Instance(), s);
  std::vector<GameSystems*> all;
  world.FindObjectsOfType<GameSystems>(all);
  // Comparing Instance alone would not reveal a leftover duplicate, so the components in the world
  // are counted: 1, not 2.
  EXPECT_EQ(all.size(), 1u);
}
