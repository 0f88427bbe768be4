/*
 * Drives the game's HUD without a display and reads back label texts, visibility and screen
 * rectangles. Each test builds a fresh Hud, which wires registries, widgets and presenter
 * together, then acts on it through player data, bus events, presenter calls or a button's
 * OnClick. Results are mostly checked right after the action, with no frame stepped between, so
 * those updates have to happen inside the call itself. Frames are stepped where something takes
 * time, such as an item flying to the worker's back or a card growing to full size.
 */
#include "ui/game_ui.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "arcade/actor_stock_items_loader.h"
#include "arcade/arcade_test_support.h"
#include "balance/balance_service.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "framework/input_system.h"
#include "persistence/game_data_base.h"
#include "persistence/player_data.h"
#include "persistence/save_restore.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "stages/game_stages.h"
#include "ui/game_ui_presenter.h"
#include "ui/player_upgrade_sensor.h"
#include "support/memory_store.h"

namespace {

using namespace GameFramework;

using TestSupport::MemoryStore;

/// A level's HUD as the level's systems make it: the database and bus at boot, the HUD built
/// on a canvas, the presenter over it, the input system in the scene registry.
struct Hud {
  // Members are destroyed in reverse order, so the presenter and input system go first, while the
  // bus, database and settings they were built over still exist, and the world goes last. Keep new
  // members that point at others below what they point at.
  Engine::World world;
  Events bus;
  MemoryStore store;
  GameDataBase db;
  GameStagesSettings stages;
  ProductionPopupSettings popups;
  Gameplay::Balance::BalanceFieldsSettings fields;
  std::unique_ptr<Gameplay::Balance::BalanceService> balance;
  GameUI::GameUI* ui = nullptr;
  std::unique_ptr<InputSystem> input;
  std::unique_ptr<GameUI::GameUIPresenter> presenter;

  // The order matters: the Systems object exists before any registry is asked for, and the
  // services are registered before the presenter's Initialize. The presenter is handed only the UI
  // object and two settings tables, so the bus and player data have to reach it through the
  // registries.
  explicit Hud(glm::ivec2 screen = {540, 960}) {
    GameSystems::ResetForTests();
    Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
    world.Module<Engine::UiSystem>().SetScreenSize(screen.x, screen.y);
    // The tests below rely on these numbers: the first stage's 10 shows up in the tutorial text
    // and as "0/10" on the stage bar, and the popup's 120 as "$120".
    stages.Stages = {{GameStagesType::bicycle, GameStagesType::motorcycle, "icon_bicycle", 10},
                     {GameStagesType::motorcycle, GameStagesType::oldCar, "icon_motorcycle", 25}};
    popups.ProductionItems = {{GameBuyButtons::BicycleLine, "Bicycle", "icon_bicycle", 120}};
    db.Initialize(&store);
    balance = std::make_unique<Gameplay::Balance::BalanceService>(&fields, nullptr, nullptr);
    ServiceLocator* s = GameSystems::Services();
    s->Register<Events>(&bus);
    s->Register<GameDataBase>(&db);
    s->Register<PlayerData>(&db.PlayerData());
    s->Register<Gameplay::Balance::BalanceService>(balance.get());
    auto* canvas = Engine::GameObject::Create("HUD")->AddComponent<Engine::Canvas>();
    ui = GameUI::BuildGameUI(&canvas->GetTransform());
    input = std::make_unique<InputSystem>(&canvas->GetTransform());
    GameSystems::SceneServices()->Register<InputSystem>(input.get());
    presenter = std::make_unique<GameUI::GameUIPresenter>(ui->GetGameObject(),
                                                          GameUI::GameUIPresenterSettings{&stages, &popups});
    presenter->Initialize();
    // One frame runs before the test body, so a test starts from a HUD that has already been
    // through an update.
    Frame();
  }
  void Frame() { world.Step(1.0 / 60.0); }
  GameUI::InGameDialog* InGame() const { return ui->IngameDialog(); }
};

// Zero is checked as well as 250 because an empty purse has to read "0" and not leave the label
// blank or at its old value.
TEST(GameUI, TheCoinsLabelFollowsEveryChangeOfThePlayersCoins) {
  Hud h;
  h.db.PlayerData().SetCoins(250);
  EXPECT_EQ(h.InGame()->_coinsView->GetText(), "250");
  h.db.PlayerData().SetCoins(0);
  EXPECT_EQ(h.InGame()->_coinsView->GetText(), "0");
}

TEST(GameUI, HudTextsReadAsDesigned) {
  Hud h;
  h.ui->StartDialog()->Show({0, 0});
  EXPECT_EQ(h.ui->StartDialog()->_levelNumber->GetText(), "LEVEL 1");
  // A null callback is accepted when the message opens; this test never closes it, so it says
  // nothing about closing without one.
  h.presenter->OpenBuildTutorialMessage(nullptr);
  EXPECT_EQ(h.InGame()->TutorialMessage()->Message()->GetText(), "Produce 10 bikes to open a new line");
  EXPECT_TRUE(h.InGame()->TutorialMessage()->GetGameObject()->ActiveSelf());
  // The line's id picks the entry in the popup settings, from which both the name and the price
  // come: 120 becomes "$120".
  h.presenter->NewProduction(GameBuyButtons::BicycleLine);
  EXPECT_EQ(h.ui->ProductionPopup()->_price->GetText(), "$120");
  EXPECT_EQ(h.ui->ProductionPopup()->_productionName->GetText(), "Bicycle");
}

// The bar starts hidden and a purchase on the bus reveals it, with the count at 0 of the first
// stage's 10.
TEST(GameUI, TheStageBarAppearsWithTheFirstLineAndKeepsItsFillWithinTheBar) {
  Hud h;
  EXPECT_FALSE(h.InGame()->_stateProgress->GetGameObject()->ActiveSelf());
  GameEvents::AssembleLineBuy bought;
  bought.KeyName = "Bicycle Assembly Line";
  // Created before the event is sent, so the stage service already exists when the purchase goes
  // out.
  GameStages stagesService(&h.stages);
  h.bus.SetEvent(std::move(bought));
  EXPECT_TRUE(h.InGame()->_stateProgress->GetGameObject()->ActiveSelf());
  EXPECT_EQ(h.InGame()->_stateProgress->TextProgress()->GetText(), "0/10");
  // Pairs of progress passed in and fill expected: 1.7 is cut to 1.0, -0.3 is raised to 0.0, and
  // 0.4 lies within the range and passes unchanged.
  const std::pair<float, float> fills[] = {{1.7f, 1.0f}, {-0.3f, 0.0f}, {0.4f, 0.4f}};
  for (auto [progress, fill] : fills) {
    h.InGame()->UpdateStateProgress({"icon_bicycle", "icon_motorcycle", progress, "x"});
    EXPECT_FLOAT_EQ(h.InGame()->_stateProgress->Progress()->FillAmount, fill) << progress;
  }
}

TEST(GameUI, ClosingTheTutorialMessageCallsBackOnceAndClosingThePopupPostsTheName) {
  Hud h;
  int closed = 0;
  h.presenter->OpenBuildTutorialMessage([&] { ++closed; });
  h.InGame()->TutorialMessage()->Close();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(h.InGame()->TutorialMessage()->GetGameObject()->ActiveSelf());
  std::vector<std::string> names;
  // The handler takes no event argument and adds one entry per call, so the size of names counts
  // how often the close event was posted.
  h.bus.Subscribe<GameEvents::NewProductMessageClose>(std::function<void()>([&] { names.push_back("closed"); }));
  GameEvents::AssembleLineBuy bought;
  bought.KeyName = "Bicycle Assembly Line";
  h.bus.SetEvent(std::move(bought));
  // An assertion rather than an expectation: if the purchase did not open the popup, the two Hide
  // calls below would prove nothing.
  ASSERT_TRUE(h.ui->ProductionPopup()->IsShown());
  h.ui->ProductionPopup()->Hide();
  h.ui->ProductionPopup()->Hide();  // the presenter stopped listening after the first close
  EXPECT_EQ(names.size(), 1u);
}

TEST(GameUI, TheDropButtonFollowsTheWorkersLoadAndDropsEverything) {
  Hud h;
  IdleArcadeFramework::ActorStockItemsLoader* loader = nullptr;
  {
    // The inner block ends b before the loader is used, by which time the worker has its velocity
    // component, stack base and start point. The loader pointer is declared outside because the
    // rest of the test needs it.
    ArcadeTest::Build b(h.world);
    auto* worker = Engine::GameObject::Create("Worker");
    worker->AddComponent<ArcadeTest::FakeVelocity>();
    auto* base = Engine::GameObject::Create("StackBase", &worker->GetTransform());
    loader = worker->AddComponent<IdleArcadeFramework::ActorStockItemsLoader>();
    loader->_loadItemsStartPoint = &base->GetTransform();
  }
  ArcadeTest::ItemSource source(IdleArcadeFramework::GameItemsType::WheelBicycle);
  h.presenter->SetActorItemsHolder(loader);
  // With an empty loader the button stays hidden, even though the presenter has just been given a
  // holder to watch.
  EXPECT_FALSE(h.InGame()->DropButtonShown());
  loader->LoadItem(source.Take());
  ArcadeTest::Seconds(h.world, 1.0);  // shown once the item has landed on the back
  EXPECT_TRUE(h.InGame()->DropButtonShown());
  // Invoking OnClick skips pointer handling, so this covers what the button does and not whether a
  // finger can reach it. Both the load and the button are checked without stepping a frame.
  h.InGame()->_dropItemsButton->OnClick.Invoke();
  EXPECT_EQ(loader->Count(), 0);
  EXPECT_FALSE(h.InGame()->DropButtonShown());
  // A second load shows that the presenter still follows the loader after a drop; a listener lost
  // with the first drop would leave the button hidden here.
  loader->LoadItem(source.Take());
  ArcadeTest::Seconds(h.world, 1.0);
  EXPECT_TRUE(h.InGame()->DropButtonShown());
}

TEST(GameUI, TheStartButtonShowsTheInGameDialogAndHidesTheStartDialog) {
  Hud h;
  // Hidden first, so that finding the in-game dialog shown at the end can only be the start
  // button's doing.
  h.InGame()->Hide();
  h.ui->StartDialog()->Show({0, 0});
  h.ui->StartDialog()->_startGame->OnClick.Invoke();
  EXPECT_FALSE(h.ui->StartDialog()->IsShown());
  EXPECT_TRUE(h.InGame()->IsShown());
}

// The sensor is called directly, with no walking onto the pad. The titles come from the two list
// models: the player's becomes the first button's text and the line's the second's.
TEST(GameUI, AnOpenUpgradeDialogBlocksTheJoystickUntilItsCloseButton) {
  Hud h;
  Gameplay::Balance::UpgradeListModel player{"WORKER", "icon_stack", {}};
  Gameplay::Balance::UpgradeListModel line{"BICYCLE", "icon_bicycle", {}};
  auto* go = Engine::GameObject::Create("Upgrade Pad");
  auto* controller = go->AddComponent<Gameplay::Balance::UpgradeGroundButtonController>();
  controller->_playerUpgradeListModel = &player;
  controller->_upgradeListModel = &line;
  auto* button = go->AddComponent<GameUI::UpgradeGroundButton>();
  button->_controller = controller;
  auto* worker = Engine::GameObject::Create("Worker");
  // The sensor is never handed a presenter, so the presenter goes into the scene registry before
  // the sensor's Initialize runs.
  GameSystems::SceneServices()->Register<GameUI::GameUIPresenter>(h.presenter.get());
  auto* sensor = worker->AddComponent<GameUI::PlayerUpgradeSensor>();
  sensor->Initialize();
  sensor->OpenUpgradeDialog(button);
  auto* dialog = h.ui->UpgradeDialogView();
  ASSERT_TRUE(dialog->IsShown());
  EXPECT_EQ(dialog->PlayerButtonMessage()->GetText(), "WORKER");
  EXPECT_EQ(dialog->AssemblyButtonMessage()->GetText(), "BICYCLE");
  EXPECT_TRUE(h.input->IsBlocked());
  // Closing has to release the input block as well as hide the dialog; otherwise the player could
  // no longer move.
  dialog->_closeDialogButton->OnClick.Invoke();
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(h.input->IsBlocked());
}

// Covers two portrait sizes of the same shape and one landscape size, with a new Hud for each, so
// no layout carries over from the previous screen.
TEST(GameUI, EveryDialogCardFitsPortraitAndLandscapeScreens) {
  const glm::ivec2 screens[] = {{540, 960}, {1080, 1920}, {1920, 1080}};
  for (glm::ivec2 screen : screens) {
    Hud h(screen);
    h.presenter->NewProduction(GameBuyButtons::BicycleLine);
    h.ui->StartDialog()->Show({0, 0});
    h.ui->UpgradeDialogView()->Show({});
    // Thirty frames are half a second, time for the cards to grow in. The explicit layout pass
    // after them makes the rectangles match the final scales.
    for (int i = 0; i < 30; ++i) h.Frame();
    h.world.Module<Engine::UiSystem>().Layout();
    const Engine::Widget* cards[] = {
        h.ui->ProductionPopup()->_scaleTarget->GetGameObject()->GetComponent<Engine::Image>(),
        h.ui->StartDialog()->_scaleTarget->GetGameObject()->GetComponent<Engine::Image>(),
        h.ui->UpgradeDialogView()->_scaleTarget->GetGameObject()->GetComponent<Engine::Image>(),
        h.InGame()->_stateProgress->GetGameObject()->GetComponent<Engine::Image>(),
        h.InGame()->_coinsView->GetTransform().Parent()->GetGameObject()->GetComponent<Engine::Image>()};
    // Half a pixel of rounding is allowed on each side: on a 540 wide screen a right edge at 540.4
    // passes and one at 541 fails. The width check is needed because a card that was never laid
    // out, with an empty rectangle at the origin, would pass the four edge checks.
    for (const Engine::Widget* w : cards) {
      const Engine::Rect r = w->ScreenRect();
      EXPECT_GE(r.x, -0.5f) << w->GetGameObject()->Name() << " " << screen.x;
      EXPECT_GE(r.y, -0.5f) << w->GetGameObject()->Name() << " " << screen.x;
      EXPECT_LE(r.x + r.w, screen.x + 0.5f) << w->GetGameObject()->Name() << " " << screen.x;
      EXPECT_LE(r.y + r.h, screen.y + 0.5f) << w->GetGameObject()->Name() << " " << screen.x;
      EXPECT_GT(r.w, 0.0f);
    }
  }
}

}  // namespace
