// Boot and level start over the real level scene, with designer data made in the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "balance/balance_service.h"
#include "balance/game_balance.h"
#include "content/level_scene.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "feedback/game_haptic.h"
#include "feedback/game_sound.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "framework/input_system.h"
#include "framework/level_scene_loader.h"
#include "game/game_level.h"
#include "game/game_settings.h"
#include "game/game_systems_initializer.h"
#include "lines/assembly_line_definition.h"
#include "persistence/game_data_base.h"
#include "persistence/serializer.h"
#include "persistence/save_restore.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/haptic_service.h"
#include "platform/store/pref_store.h"
#include "stages/game_stages.h"
#include "ui/game_ui_presenter.h"
#include "ui/player_settings.h"

namespace {

namespace fs = std::filesystem;
using namespace GameFramework;

// Boots the game on a store in a temporary folder of its own. A restart is played by
// GameSystems::ResetForTests followed by NewWorld: the services and the world are replaced, while
// the store stays open and carries the saved data over. The settings and the balance are members
// because the initializer gets only their addresses, so they must outlive the world.
class BootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/boot-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    Engine::PrefStore::OpenShared(dir);
    GameSystems::ResetForTests();
    settings._levelsFlow.LevelsList = {{Content::FactoryLevelScene}};
    // Only the bicycle stage is described: its second counted product completes it and leads on to
    // the motorcycle stage.
    GameStageSettings bicycle;
    bicycle.StageType = GameStagesType::bicycle;
    bicycle.NextStageType = GameStagesType::motorcycle;
    bicycle.ProductCountNextStage = 2;
    settings._stagesSettings.Stages = {bicycle};
    balance._playerStartCoins = 60;
    balance._bicycleBalance = {50, 10};
    balance._motorcycleBalance = {120, 25};
    balance._oldCarBalance = {400, 60};
  }
  void TearDown() override {
    // The world goes first, while the store is still open, then the store is closed, and only then
    // is the folder under it deleted.
    world.reset();
    Engine::PrefStore::CloseShared();
    fs::remove_all(dir);
  }
  /// A fresh world with the boot scene and the factory level registered.
  void NewWorld(bool waitForSDK = false, const char* bootName = GameSystemsInitializer::BootSceneName,
                std::span<const Gameplay::AssemblyLineDefinition> lineTable = Gameplay::AssemblyLineDefinitions()) {
    // Destroys the old world before the new one is constructed. Assigning alone would build the
    // new world first and have both alive for a moment.
    world.reset();
    world = std::make_unique<Engine::World>();
    // The builder runs when the scene is loaded, not here, so initializer points into the current
    // world only after the boot scene was loaded in it.
    world->RegisterScene(bootName, [this, waitForSDK] {
      auto* go = Engine::GameObject::Create("GameSystems");
      go->AddComponent<GameSystems>();
      initializer = go->AddComponent<GameSystemsInitializer>(&settings, &balance, std::make_unique<GameDataBase>(),
                                                             waitForSDK);
    });
    // The span is captured by value, but that copies just a pointer and a length: the rows
    // themselves must outlive the world.
    world->RegisterScene(Content::FactoryLevelScene, [lineTable] { Content::BuildFactoryLevelFrom(lineTable); });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1.0 / 60);
  }
  // Usable only once a boot scene has registered the database, since the result of Resolve is
  // dereferenced unchecked. Call it again after a restart rather than keeping the reference,
  // because the registry is then a new one.
  GameDataBase& DataBase() { return *GameSystems::Services()->Resolve<GameDataBase>(); }

  std::string dir;
  GameSettings settings;
  Gameplay::Balance::GameBalance balance;
  std::unique_ptr<Engine::World> world;
  GameSystemsInitializer* initializer = nullptr;
};

TEST_F(BootTest, TheBootBuildsEveryGlobalServiceAndRequestsTheLevelInItsStartStep) {
  NewWorld();
  // Loading builds the services at once, so they are checked below before any frame has run. The
  // level comes up only with the first frame.
  world->LoadScene(GameSystemsInitializer::BootSceneName);
  ServiceLocator* s = GameSystems::Services();
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s->Resolve<Events>(), nullptr);
  EXPECT_NE(s->Resolve<GameHaptic>(), nullptr);
  // Compares addresses: the registry must hand out the very settings object the test owns, not a
  // copy. The balance and the player data below are checked in the same way.
  EXPECT_EQ(s->Resolve<GameSettings>(), &settings);
  EXPECT_NE(s->Resolve<LevelSceneLoader>(), nullptr);
  EXPECT_NE(s->Resolve<ISaveRestore>(), nullptr);
  EXPECT_NE(s->Resolve<GameDataBase>(), nullptr);
  EXPECT_NE(s->Resolve<Gameplay::Balance::BalanceService>(), nullptr);
  EXPECT_EQ(s->Resolve<Gameplay::Balance::GameBalance>(), &balance);
  EXPECT_EQ(s->Resolve<PlayerData>(), &DataBase().PlayerData());
  EXPECT_NE(s->Resolve<GameStages>(), nullptr);
  EXPECT_NE(s->Resolve<GameUI::PlayerSettings>(), nullptr);
  EXPECT_NE(s->Resolve<GameSound>(), nullptr);
  // The twelve lookups above account for the whole registry, so a service added to the boot fails
  // here until this test names it too.
  EXPECT_EQ(s->Count(), 12u);
  // The database was initialised over the store adapter registered before it.
  EXPECT_TRUE(Engine::PrefStore::Shared()->HasKey(GameDataBase::PlayerDataKey));
  EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);
  Frames(1);
  EXPECT_EQ(world->ActiveSceneName(), Content::FactoryLevelScene);
}

TEST_F(BootTest, ServicesBuiltLaterFindTheOnesBuiltBefore) {
  NewWorld();
  world->LoadScene(GameSystemsInitializer::BootSceneName);
  // The cast is unchecked and relies on the boot having chosen the null backend, which records
  // what it is asked to play.
  auto* haptics = static_cast<Engine::NullHapticsBackend*>(&initializer->Haptics()->Backend());
  Events* bus = GameSystems::Services()->Resolve<Events>();
  // Stages found the database, settings and bus; haptics found the bus.
  GameStages* stages = GameSystems::Services()->Resolve<GameStages>();
  // The first of the two bicycles the stage needs. The record is cleared after it, so the list
  // below holds only what follows: the light impact for the product event, then the success for
  // the finished stage.
  stages->CountProduct(GameStagesType::bicycle);
  haptics->Clear();
  bus->SetEvent(GameEvents::ProductBuild{});
  stages->CountProduct(GameStagesType::bicycle);  // the second bicycle completes the stage
  EXPECT_TRUE(DataBase().StagesData().GetStageData(GameStagesType::bicycle)->IsStageDone);
  EXPECT_EQ(haptics->Played(), (std::vector<Engine::HapticType>{Engine::HapticType::LightImpact,
                                                                 Engine::HapticType::Success}));
}

TEST_F(BootTest, WaitingForThePublisherLoadsTheLevelOnTheFirstFrameTheFlagIsSet) {
  NewWorld(/*waitForSDK=*/true);
  world->LoadScene(GameSystemsInitializer::BootSceneName);
  // Without the wait a single frame is enough to reach the level, so staying in the boot scene for
  // five shows that the flag is what holds it back.
  Frames(5);
  EXPECT_EQ(world->ActiveSceneName(), GameSystemsInitializer::BootSceneName);
  initializer->SetSDKInitialized(true);
  Frames(1);
  EXPECT_EQ(world->ActiveSceneName(), Content::FactoryLevelScene);
}

TEST_F(BootTest, AFlagAlreadySetLoadsTheLevelWithoutWaiting) {
  NewWorld(/*waitForSDK=*/true);
  world->LoadScene(GameSystemsInitializer::BootSceneName);
  // Set after the services are built but before the first frame, so the initializer finds the flag
  // already true when its start step runs.
  initializer->SetSDKInitialized(true);
  Frames(1);
  EXPECT_EQ(world->ActiveSceneName(), Content::FactoryLevelScene);
}

TEST_F(BootTest, AnInitializerOutsideTheBootSceneBuildsServicesButLoadsNoLevel) {
  // Registers the same boot objects under another scene name, so the name is the only difference
  // from a normal boot.
  NewWorld(false, "SomeOtherScene");
  world->LoadScene("SomeOtherScene");
  EXPECT_NE(GameSystems::Services()->Resolve<GameDataBase>(), nullptr);
  Frames(3);
  EXPECT_EQ(world->ActiveSceneName(), "SomeOtherScene");
}

TEST_F(BootTest, ALevelNumberThatNamesNoLevelSaysSoAndLoadsTheFirstLevel) {
  // The flow lists one level, so 0 is the only valid number: -1 lies below it, 1 is the first past
  // the end and 5 is well past it.
  for (int level : {-1, 1, 5}) {
    SCOPED_TRACE(level);
    GameSystems::ResetForTests();
    // Written before the boot scene loads, because the boot reads the player record while it
    // builds the database.
    Engine::PrefStore::Shared()->Set(GameDataBase::PlayerDataKey,
                                     R"({"CurLevel":)" + std::to_string(level) + R"(,"_coins":80})");
    NewWorld();
    // Capturing starts before the load, so the message is caught whether it comes while the
    // services are built or in the frames after.
    testing::internal::CaptureStderr();
    world->LoadScene(GameSystemsInitializer::BootSceneName);
    Frames(3);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("CurLevel " + std::to_string(level) + " is no level"), std::string::npos) << err;
    EXPECT_EQ(world->ActiveSceneName(), Content::FactoryLevelScene);
    // The bad number is replaced by 0 but the rest of the record is kept: the coins stay 80 and
    // are not reset to the 60 of a first start.
    EXPECT_EQ(DataBase().PlayerData().CurLevel, 0);
    EXPECT_EQ(DataBase().PlayerData().Coins(), 80);
  }
}

TEST_F(BootTest, TheSceneRegistryAfterLevelStartHoldsExactlyTheLevelsServices) {
  NewWorld();
  world->LoadScene(GameSystemsInitializer::BootSceneName);
  Frames(3);
  ServiceLocator* scene = GameSystems::SceneServices();
  // Four registrations but three objects, since the presenter is registered under two types.
  EXPECT_EQ(scene->Count(), 4u);
  EXPECT_NE(scene->Resolve<GameUI::GameUIPresenter>(), nullptr);
  // The HUD presenter again, as the opener of the hire dialog the helpers' pads ask for.
  EXPECT_EQ(scene->Resolve<IHireDialogOpener>(), scene->Resolve<GameUI::GameUIPresenter>());
  EXPECT_NE(scene->Resolve<InputSystem>(), nullptr);
  EXPECT_NE(scene->Resolve<GameLevel>(), nullptr);
  EXPECT_EQ(GameSystems::Services()->Count(), 12u);  // the global registry is untouched
  EXPECT_EQ(scene->Resolve<GameUI::GameUIPresenter>()->ShownCoins(), "60");
}

TEST_F(BootTest, FirstStartCoinsReplaceStoredCoinsAndLaterStartsKeepThem) {
  // A player record without a snapshot and without coins: a first start cut short.
  Engine::PrefStore::Shared()->Set(GameDataBase::PlayerDataKey, R"({"_coins":0})");
  NewWorld();
  world->LoadScene(GameSystemsInitializer::BootSceneName);
  Frames(3);
  EXPECT_EQ(DataBase().PlayerData().Coins(), 60);
  // An amount other than the 60 start coins, so that a second grant at the next start would show.
  DataBase().PlayerData().SetCoins(75);
  GameSystems::ResetForTests();
  NewWorld();
  world->LoadScene(GameSystemsInitializer::BootSceneName);
  Frames(3);
  EXPECT_EQ(DataBase().PlayerData().Coins(), 75);
}

TEST_F(BootTest, ALevelEnteredWithoutTheBootSceneLoadsTheBootSceneInstead) {
  NewWorld();
  // Enters the level with no services built. Within the three frames the level hands over to the
  // boot scene, which builds them and loads the level again.
  world->LoadScene(Content::FactoryLevelScene);
  Frames(3);
  ASSERT_NE(GameSystems::Instance(), nullptr);
  EXPECT_NE(GameSystems::Services()->Resolve<GameDataBase>(), nullptr);
  EXPECT_EQ(world->ActiveSceneName(), Content::FactoryLevelScene);  // and from there into the level
  EXPECT_EQ(GameSystems::SceneServices()->Count(), 4u);
}

TEST_F(BootTest, BuyingALineSnapshotsItOpenBeforeAnnouncingIt) {
  NewWorld();
  world->LoadScene(GameSystemsInitializer::BootSceneName);
  Frames(3);
  Factory* factory = world->FindObjectOfType<Factory>(true);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->Line(0)->ProductionCost(), 10);
  // Filled inside the event handler, so it keeps what the database held at the moment of the
  // announcement. Had the purchase been announced before it was saved, the line would still be
  // missing from this text.
  std::string snapshotWhenAnnounced;
  GameSystems::Services()->Resolve<Events>()->Subscribe<GameEvents::AssembleLineBuy>(
      [&] { snapshotWhenAnnounced = DataBase().FactoryData().SerializedData(); });
  // Buys the second line while the first is still unbought, which the restart below relies on.
  factory->BuyLine(1);
  EXPECT_TRUE(factory->Line(1)->IsActive());
  EXPECT_FALSE(factory->Line(1)->GreenZone()->ActiveSelf());
  EXPECT_TRUE(factory->Line(0)->GreenZone()->ActiveSelf());
  // The quotes are searched for with their backslashes because each model's data is itself JSON,
  // stored as a string inside the snapshot's JSON.
  EXPECT_NE(snapshotWhenAnnounced.find(R"(\"KeyName\":\"Motocycle Assembly Line\",\"IsOpen\":true)"), std::string::npos)
      << snapshotWhenAnnounced;
  // The snapshot holds the factory's model, one for the open line and the worker's, in
  // hierarchy order; the line, still rising, keeps nothing yet.
  RestorableDataModels models = *JsonSerializer().Deserialize<RestorableDataModels>(snapshotWhenAnnounced);
  ASSERT_EQ(models.Models.size(), 3u);
  EXPECT_EQ(models.Models[0].KeyName, Factory::DefaultKey);
  EXPECT_EQ(models.Models[1].KeyName, "Motocycle Assembly Line");
  EXPECT_EQ(models.Models[1].Data, R"({"PileNotes":0,"OwedNotes":0,"Parked":[],"Bunkers":[]})");
  EXPECT_EQ(models.Models[2].KeyName, "Player");
  EXPECT_EQ(DataBase().StagesData().CurStage, GameStagesType::motorcycle);

  // The next start reopens that line and plays its rise.
  GameSystems::ResetForTests();
  // Destroys the old world and the factory in it, so the pointer held so far is dead until the
  // factory is looked up again below.
  NewWorld();
  world->LoadScene(GameSystemsInitializer::BootSceneName);
  Frames(3);
  factory = world->FindObjectOfType<Factory>(true);
  // Lines are bought in turn: the bicycle line, stored closed before the open one, was bought.
  EXPECT_TRUE(factory->Line(0)->IsActive());
  EXPECT_TRUE(factory->Line(1)->IsActive());
  EXPECT_FALSE(factory->Line(2)->GetGameObject()->ActiveSelf());
  // Active but not yet opened: three frames in, the rise is still playing. The 70 frames that
  // follow add about 1.17 seconds, enough for it to end at exactly full scale.
  EXPECT_FALSE(factory->Line(1)->IsOpened());
  Frames(70);
  EXPECT_TRUE(factory->Line(1)->IsOpened());
  EXPECT_EQ(factory->Line(1)->GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(BootTest, ALevelBuiltFromATwoRowLineTableHasTwoLinesThatOpenAndRestore) {
  // The level reads its number of lines from the table: the game's first two rows make a
  // level of two lines, which open, count their stages and come back open after a restart.
  const auto twoRows = Gameplay::AssemblyLineDefinitions().first(2);
  NewWorld(false, GameSystemsInitializer::BootSceneName, twoRows);
  world->LoadScene(GameSystemsInitializer::BootSceneName);
  Frames(3);
  Factory* factory = world->FindObjectOfType<Factory>(true);
  ASSERT_NE(factory, nullptr);
  ASSERT_EQ(factory->LineCount(), 2);
  // An index past the last row and a key the table does not hold both give null, rather than a
  // line left over from the full table.
  EXPECT_EQ(factory->Line(2), nullptr);
  EXPECT_EQ(factory->LineByKey("OldCar Assembly Line"), nullptr);
  std::vector<AssemblyLine*> lines;
  // Counts the line components in the whole world, so a third line built outside the factory's own
  // list would be noticed as well.
  world->FindObjectsOfType(lines, true);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(factory->Line(1)->ProductionCost(), 25);
  factory->BuyLine(0);
  factory->BuyLine(1);
  Frames(5);
  // The second stage completes with no line after it: nothing to show, nothing breaks.
  GameStages* stages = GameSystems::Services()->Resolve<GameStages>();
  for (int i = 0; i < 3; ++i) stages->CountProduct(GameStagesType::motorcycle);
  Frames(5);
  // Asks the factory for its state directly, without going through the store. The restart below
  // then covers the way through the saved data.
  FactorySerializeModel model = *JsonSerializer().Deserialize<FactorySerializeModel>(factory->SerializeState());
  ASSERT_EQ(model.AssembleLines.size(), 2u);
  EXPECT_TRUE(model.AssembleLines[0].IsOpen && model.AssembleLines[1].IsOpen);

  GameSystems::ResetForTests();
  // The same two rows must be passed again: left out, the argument defaults to the full table, and
  // the level would no longer match the one that was saved.
  NewWorld(false, GameSystemsInitializer::BootSceneName, twoRows);
  world->LoadScene(GameSystemsInitializer::BootSceneName);
  Frames(3);
  factory = world->FindObjectOfType<Factory>(true);
  ASSERT_EQ(factory->LineCount(), 2);
  EXPECT_TRUE(factory->Line(0)->IsActive());
  EXPECT_TRUE(factory->Line(1)->IsActive());
}

}  // namespace
