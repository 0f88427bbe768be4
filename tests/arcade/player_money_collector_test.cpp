/*
 * Drives the money pickup, the touch dispatch and the saved start position through small simulated
 * worlds. Notes given to a collector are announced at once as a single event, while each note's
 * value reaches OnGetMoney later, when its flight ends, so the tests check both before and after
 * stepping time. The start position travels through one PlayerData shared by pointer: a zone
 * writes it on entry and the sensor applies it in Initialize.
 */
#include "arcade/player_money_collector.h"

#include <gtest/gtest.h>

#include "arcade/grid_placement.h"
#include "arcade/player_save_zone.h"
#include "arcade_test_support.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "persistence/player_data.h"

using namespace IdleArcadeFramework;
using namespace IdleArcadeFramework::Player;
using namespace ArcadeTest;

namespace {
Engine::Prefab NotePrefab(int value) {
  // The value is captured by copy because the pool runs this factory after NotePrefab has
  // returned.
  return {"Note", [value](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create("Note", parent);
            go->AddComponent<CollectableItem>()->_value = value;
            return go;
          }};
}
}  // namespace

TEST(PlayerMoneyCollector, PileOfSixIsOneCollectThenSixCreditsOnArrival) {
  Engine::World world;
  GameFramework::Events events;
  int collects = 0, count = 0;
  events.Subscribe<GameFramework::GameEvents::CollectMoney>(GameFramework::EventHandler{
      [&](const GameFramework::EventPtr& e) {
        // Two numbers are kept apart on purpose: six events of one note would give collects 6,
        // while one event for the pile gives collects 1 and count 6.
        ++collects;
        count = GameFramework::As<GameFramework::GameEvents::CollectMoney>(e)->Count;
      }});
  auto* holder = Engine::GameObject::Create("Pool");
  GameFramework::SimplePool<CollectableItem> pool(NotePrefab(10), 0, &holder->GetTransform());
  auto* gridGo = Engine::GameObject::Create("MoneyPile");
  gridGo->GetTransform().SetPosition({0, 0, 6});
  auto* grid = gridGo->AddComponent<GridPlacementCollectableItems>();
  // 3 x 2 x 1 makes six slots, so the loop below fills the grid exactly.
  grid->_size = {3, 2, 1};
  grid->Initialize();
  std::vector<CollectableItem*> notes;
  for (int i = 0; i < 6; ++i) {
    auto* note = pool.TakeObject();
    auto* slot = grid->GetFreePlace();
    note->GetTransform().SetPosition(slot->Position());
    // The slot must hold its note before the next GetFreePlace, or the same slot would count as
    // free again. The link is set both ways, since the collector is handed only the notes and not
    // the grid.
    slot->SetItem(note);
    note->Placement = slot;
    notes.push_back(note);
  }
  auto* player = Engine::GameObject::Create("Worker");
  auto* take = Engine::GameObject::Create("TakePoint", &player->GetTransform());
  take->GetTransform().SetLocalPosition({0, 1, 0});
  auto* collector = player->AddComponent<PlayerMoneyCollector>();
  collector->SetEvents(&events);
  collector->_takePoint = take;
  collector->_flyUpDuration = 0.3f;
  std::vector<int> credits;
  collector->OnGetMoney.Add([&](int v) { credits.push_back(v); });

  collector->TouchMoneyZone(notes);
  EXPECT_EQ(collects, 1);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(grid->CountReadyItems(), 0);  // slots free at once for the next client's money
  // No frame has run since the touch, so nothing can have landed yet.
  EXPECT_TRUE(credits.empty());
  // The shop lays a new note in a freed slot meanwhile: it must stay there.
  auto* fresh = Engine::GameObject::Create("Fresh")->AddComponent<CollectableItem>();
  // The slot was released at the touch. If landing released it a second time, this newer note
  // would be thrown out.
  grid->PlaceAt(0)->SetItem(fresh);
  Seconds(world, 0.6);
  // Six separate credits of 10, not one of 60.
  EXPECT_EQ(credits, std::vector<int>(6, 10));
  EXPECT_EQ(pool.Idle().size(), 6u);
  EXPECT_EQ(grid->PlaceAt(0)->Item(), fresh);
  // An empty pile raises no event, so collects stays at 1.
  collector->TouchMoneyZone({});
  EXPECT_EQ(collects, 1);
}

TEST(PlayerMoneyCollector, NoteDestroyedInFlightIsNeverCredited) {
  Engine::World world;
  auto* player = Engine::GameObject::Create("Worker");
  // No events, take point or placement are set here: the collector has to manage without them.
  auto* collector = player->AddComponent<PlayerMoneyCollector>();
  auto* noteGo = Engine::GameObject::Create("Note");
  noteGo->GetTransform().SetPosition({3, 0, 3});
  auto* note = noteGo->AddComponent<CollectableItem>();
  note->_value = 25;
  int credited = 0;
  collector->OnGetMoney.Add([&](int v) { credited += v; });
  collector->TouchMoneyZone({note});
  // Two frames put the note in flight; the second that follows the destruction leaves ample time
  // for a wrong credit of 25 to show.
  Frames(world, 2);
  Engine::GameObject::Destroy(noteGo);
  Seconds(world, 1);
  EXPECT_EQ(credited, 0);
}

TEST(CollectableItem, TouchByAnObjectWithoutSensitiveComponentDoesNothing) {
  Engine::World world;
  auto* note = Engine::GameObject::Create("Note")->AddComponent<CollectableItem>();
  note->TouchedBy(Engine::GameObject::Create("Crate"));
  note->TouchedBy(nullptr);
  struct Sensitive : Engine::Component, ICollectableItemSensitive {
    int touches = 0;
    void TouchCollectableItem(CollectableItem*) override { ++touches; }
  };
  auto* s = Engine::GameObject::Create("Worker")->AddComponent<Sensitive>();
  note->TouchedBy(s->GetGameObject());
  EXPECT_EQ(s->touches, 1);
}

TEST(PlayerSaveZone, NextStartIsAtTheLastTouchedZonesSpawnPoint) {
  Engine::World world;
  GameFramework::PlayerData data;
  auto* player = Engine::GameObject::Create("Worker");
  player->GetTransform().SetPosition({-14, 0, -20});
  auto* sensor = player->AddComponent<PlayerSaveZoneSensor>();
  sensor->SetPlayerData(&data);
  sensor->Initialize();
  EXPECT_EQ(player->GetTransform().Position(), glm::vec3(-14, 0, -20));  // never touched: scene position

  auto* zoneGo = Engine::GameObject::Create("MotorcycleEntrance");
  auto* spawn = Engine::GameObject::Create("Spawn", &zoneGo->GetTransform());
  // The spawn point is a child one unit ahead in z, so its world z is -18 + 1 = -17, the value
  // expected in the save data.
  zoneGo->GetTransform().SetPosition({0, 0, -18});
  spawn->GetTransform().SetLocalPosition({0, 0, 1});
  auto* zone = zoneGo->AddComponent<PlayerSaveZone>();
  zone->_zone = PlayerSaveZones::Motorcycle;
  zone->_spawnPoint = &spawn->GetTransform();
  zone->SetPlayerData(&data);
  zone->VolumeEnter(player);
  EXPECT_EQ(data.PlayerStartPosition, glm::vec3(0, 0, -17));
  // Leaving keeps the saved point; only entering a zone changes it here.
  zone->VolumeExit(player);
  EXPECT_EQ(data.PlayerStartPosition, glm::vec3(0, 0, -17));

  // Put back at the scene position, so that only the second Initialize can account for the move to
  // the spawn point.
  player->GetTransform().SetPosition({-14, 0, -20});
  sensor->Initialize();
  EXPECT_EQ(player->GetTransform().Position(), glm::vec3(0, 0, -17));
}
