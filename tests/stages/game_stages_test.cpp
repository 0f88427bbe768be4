/*
 * Checks how bought lines and finished products move the stage record, when a stage counts as
 * done, and what is saved and announced on the way. The fixture puts GameStages over a real
 * database on an in-memory store and logs the bus posts by name, so tests can compare their order.
 * Some tests send bus events and others call GameStages directly.
 */
#include "stages/game_stages.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "persistence/game_data_base.h"
#include "persistence/save_restore.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "support/memory_store.h"

namespace {

using namespace GameFramework;

using TestSupport::MemoryStore;

class GameStagesTest : public ::testing::Test {
 protected:
  // GameStages is given only the settings, so the bus and the initialised database are registered
  // before it is built. The setup covers three threshold cases: 10 for bicycle, 0 for motorcycle,
  // and no settings at all for oldCar.
  void SetUp() override {
    GameSystems::ResetForTests();
    Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
    ServiceLocator* s = GameSystems::Services();
    s->Register<Events>(&bus);
    GameStageSettings bicycle{GameStagesType::bicycle, GameStagesType::motorcycle, "b", 10};
    GameStageSettings motorcycle{GameStagesType::motorcycle, GameStagesType::oldCar, "m", 0};
    settings.Stages = {bicycle, motorcycle};
    db.Initialize(&store);
    s->Register<GameDataBase>(&db);
    stages = std::make_unique<GameStages>(&settings);
    bus.Subscribe<GameEvents::StageProgress>([this] { posts.push_back("progress"); });
    bus.Subscribe<GameEvents::StageProgressDone>([this] { posts.push_back("done"); });
    bus.Subscribe<GameEvents::NextStage>([this] { posts.push_back("next"); });
  }
  Engine::World world;
  Events bus;
  GameStagesSettings settings;
  MemoryStore store;
  GameDataBase db;
  // Declared after the bus, the settings and the database, so it is destroyed before them.
  std::unique_ptr<GameStages> stages;
  std::vector<std::string> posts;
};

// Matching is exact in spelling and case, and a key that matches nothing falls back to bicycle.
// That is why the correctly spelled "Motorcycle Assembly Line" gives bicycle and not motorcycle.
TEST(GameStagesKeys, LineKeysMapToStagesExactly) {
  const std::pair<const char*, GameStagesType> cases[] = {
      {"Bicycle Assembly Line", GameStagesType::bicycle},     {"Motocycle Assembly Line", GameStagesType::motorcycle},
      {"OldCar Assembly Line", GameStagesType::oldCar},       {"Motorcycle Assembly Line", GameStagesType::bicycle},
      {"oldcar assembly line", GameStagesType::bicycle},      {"", GameStagesType::bicycle}};
  for (auto [key, stage] : cases) EXPECT_EQ(GameStages::AssembleKeyName2StagesType(key), stage) << key;
}

// Buying a line switches the current stage and posts "next"; a built product is counted for the
// stage named in its event, even when another stage is current.
TEST_F(GameStagesTest, BusRecordsOfABoughtLineAndAFinishedProductDriveTheStages) {
  GameEvents::AssembleLineBuy bought;
  bought.KeyName = "Motocycle Assembly Line";
  bus.SetEvent(std::move(bought));
  EXPECT_EQ(db.StagesData().CurStage, GameStagesType::motorcycle);
  GameEvents::ProductBuild built;
  built.Stage = GameStagesType::oldCar;
  bus.SetEvent(std::move(built));
  EXPECT_EQ(db.StagesData().GetStageData(GameStagesType::oldCar)->ProductCount, 1);
  EXPECT_EQ(db.StagesData().GetStageData(GameStagesType::motorcycle)->ProductCount, 0);
  EXPECT_EQ(posts, (std::vector<std::string>{"next", "progress"}));
}

// The tenth product posts progress before done and flushes the store twice. The eleventh is still
// counted but does not announce completion again.
TEST_F(GameStagesTest, TheProductThatReachesTheThresholdCompletesTheStageOnce) {
  for (int i = 0; i < 9; ++i) stages->CountProduct(GameStagesType::bicycle);
  posts.clear();
  // Taken after the first nine products, so that only the flushes of the tenth are measured.
  int flushes = store.flushes;
  stages->CountProduct(GameStagesType::bicycle);
  EXPECT_EQ(posts, (std::vector<std::string>{"progress", "done"}));
  EXPECT_EQ(store.flushes, flushes + 2);
  EXPECT_TRUE(db.StagesData().GetStageData(GameStagesType::bicycle)->IsStageDone);
  posts.clear();
  stages->CountProduct(GameStagesType::bicycle);
  EXPECT_EQ(posts, (std::vector<std::string>{"progress"}));
  EXPECT_EQ(db.StagesData().GetStageData(GameStagesType::bicycle)->ProductCount, 11);
}

TEST_F(GameStagesTest, AThresholdOfZeroOrAStageWithoutSettingsNeverCompletes) {
  stages->CountProduct(GameStagesType::motorcycle);
  stages->CountProduct(GameStagesType::oldCar);
  EXPECT_EQ(posts, (std::vector<std::string>{"progress", "progress"}));
  EXPECT_FALSE(db.StagesData().GetStageData(GameStagesType::motorcycle)->IsStageDone);
  stages->CountProduct(GameStagesType::unknown);  // no entry: not counted
  EXPECT_EQ(posts.size(), 2u);
}

// Completion happens when the count lands on the threshold, not whenever it is beyond it: going
// from 12 to 13 with a threshold of 10 leaves the stage not done.
TEST_F(GameStagesTest, ACountAlreadyPastTheThresholdStaysNotDone) {
  db.StagesData().GetStageData(GameStagesType::bicycle)->ProductCount = 12;
  stages->CountProduct(GameStagesType::bicycle);
  EXPECT_FALSE(db.StagesData().GetStageData(GameStagesType::bicycle)->IsStageDone);
}

TEST_F(GameStagesTest, SwitchingToANewStageSavesAndAnnouncesItTheSameStageDoesNothing) {
  stages->SwitchStage(GameStagesType::motorcycle);
  EXPECT_EQ(db.StagesData().CurStage, GameStagesType::motorcycle);
  // The stage is saved as its number, so changing the enum's values would change the meaning of
  // existing saves.
  EXPECT_NE(store.values[GameDataBase::StagesDataKey].find("\"CurStage\":2"), std::string::npos);
  stages->SwitchStage(GameStagesType::motorcycle);
  EXPECT_EQ(posts, (std::vector<std::string>{"next"}));
}

}  // namespace
