/*
 * Runs the buy buttons against an in-memory store and a stage record, then checks which buttons
 * are visible, what price they show and what was saved. The fixture registers the bus and the
 * store before any button is initialised. One Launch stands for one start of the level, so
 * building a second over the same store and record plays a restart. Wired adds the factory and its
 * lines on top, to follow a paid price through to an open line.
 */
#include "stages/buy_buttons_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "framework/ui_motion.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/world_label.h"
#include "stages/ground_buy_button_builder.h"
#include "stages/ground_button_buy_controller.h"
#include "stages/ground_button_buy_view.h"
#include "stages_test_support.h"

namespace {

using namespace GameFramework;
using IdleArcadeFramework::IBuyButtonController;
using IdleArcadeFramework::IGroundButtonSensitive;

// kPrices and kTags run in parallel, and the same index picks the button in Launch and the line in
// Wired: 0 is the bicycle, 1 the motorcycle, 2 the old car. Reordering one array alone would pair
// tags with the wrong prices.
constexpr int kPrices[3] = {100, 500, 1500};
constexpr GameBuyButtons kTags[3] = {GameBuyButtons::BicycleLine, GameBuyButtons::MotorcycleLine,
                                     GameBuyButtons::OldCarLine};

// Plain pointers into a game object that the world keeps, so they are of no use once that object
// is destroyed. Both helpers need a button that MakeButton has filled in.
struct Button {
  GroundButtonBuyView* view = nullptr;
  GroundButtonBuyController* controller = nullptr;
  Engine::GameObject* go() const { return controller->GetGameObject(); }
  std::string Shown() const { return view->PriceView()->GetText(); }
};

// Wires by hand what the builder sets up in the game, with one child for each look. It does not
// call Initialize on the controller, so a test that uses a lone button and needs its stored price
// must do that itself.
Button MakeButton(GameBuyButtons tag, int startPrice) {
  auto* go = Engine::GameObject::Create(std::string(GameBuyButtonsName(tag)));
  auto* on = Engine::GameObject::Create("Interactable", &go->GetTransform());
  auto* off = Engine::GameObject::Create("NotInteractable", &go->GetTransform());
  Button b;
  b.view = go->AddComponent<GroundButtonBuyView>();
  b.view->_interactableParent = on;
  b.view->_notInteractableParent = off;
  b.view->_priceView = on->AddComponent<Engine::WorldLabel>();
  b.view->_notInteractablepriceView = off->AddComponent<Engine::WorldLabel>();
  // The price label doubles as the only progress ring, so the hold test reads its ring from the
  // label that also shows the price.
  b.view->_activationProgress = {b.view->_priceView};
  b.controller = go->AddComponent<GroundButtonBuyController>();
  b.controller->_buttonTag = tag;
  b.controller->SetStartPrice(startPrice);
  return b;
}

/// One launch of the level: three fresh buttons over the same store and stage record.
struct Launch {
  Button buttons[3];
  std::unique_ptr<BuyButtonsController> controller;
  Launch(GameStagesData* stages) {
    std::vector<AssemblyLineActivationModel> lines;
    for (int i = 0; i < 3; ++i) {
      buttons[i] = MakeButton(kTags[i], kPrices[i]);
      // The line pointer stays null because the tests on a bare Launch need only the buttons;
      // Wired makes its own models with real lines.
      lines.push_back({nullptr, buttons[i].controller});
    }
    // The record is passed by pointer and belongs to the fixture, so a test has to prepare it and
    // the store before it constructs a Launch.
    controller = std::make_unique<BuyButtonsController>(lines, stages);
    controller->Initialize();
  }
  // Destroying the buttons leaves the next Launch nothing but the store and the record to start
  // from. This body runs before the members are torn down, so the controller still exists while
  // its buttons are destroyed.
  ~Launch() {
    for (auto& b : buttons) Engine::GameObject::Destroy(b.go());
  }
  std::vector<bool> Visible() const {
    std::vector<bool> v;
    for (const auto& b : buttons) v.push_back(b.go()->ActiveSelf());
    return v;
  }
};

class BuyButtonsTest : public ::testing::Test {
 protected:
  // Services are reached through static calls, so the reset comes first to keep one test's
  // registrations out of the next. The component has to be added before Services() is used to
  // register anything.
  void SetUp() override {
    GameSystems::ResetForTests();
    Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
    GameSystems::Services()->Register<Events>(&bus);
    GameSystems::Services()->Register<ISaveRestore>(&store);
  }
  // Members are destroyed in reverse order, so the world goes last, after the bus and the store.
  // Objects that need the bus when they go must therefore be removed earlier, as ~Wired does.
  Engine::World world;
  Events bus;
  StagesTest::MemoryStore store;
  GameStagesData stages = GameStagesData::Default();
};

// All three prices are written at the first start, those of the two hidden buttons included.
TEST_F(BuyButtonsTest, FirstStartShowsOnlyTheBicycleButtonWithItsFullPriceAlreadyStored) {
  Launch launch(&stages);
  EXPECT_EQ(launch.Visible(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(launch.buttons[0].Shown(), "$100");
  EXPECT_EQ(store.values["BicycleLine"], "100");
  EXPECT_EQ(store.values["MotorcycleLine"], "500");
  EXPECT_EQ(store.values["OldCarLine"], "1500");
}

// The inner scope ends the first launch before the second begins, so the price can only come back
// through the store. Four instalments of 10 take 100 down to 60, while the untouched motorcycle
// price stays at 500.
TEST_F(BuyButtonsTest, APartPaymentSurvivesARestartUnderTheTagsKey) {
  {
    Launch launch(&stages);
    for (int i = 0; i < 4; ++i) launch.buttons[0].controller->SetPrice(launch.buttons[0].controller->Price() - 10);
    EXPECT_EQ(store.values["BicycleLine"], "60");  // stored after every instalment
  }
  Launch again(&stages);
  EXPECT_EQ(again.buttons[0].controller->Price(), 60);
  EXPECT_EQ(again.buttons[0].Shown(), "$60");
  EXPECT_EQ(store.values["MotorcycleLine"], "500");
}

// Overshooting zero still counts as one purchase, and the stored text is -5, not a value clamped
// to 0.
TEST_F(BuyButtonsTest, APriceBelowZeroBuysHidesAndIsStoredAsItIs) {
  Launch launch(&stages);
  std::vector<GroundButtonBuyController*> bought;
  launch.buttons[0].controller->OnBuy.Add([&](GroundButtonBuyController* c) { bought.push_back(c); });
  launch.buttons[0].controller->SetPrice(-5);
  EXPECT_EQ(bought, (std::vector<GroundButtonBuyController*>{launch.buttons[0].controller}));
  EXPECT_FALSE(launch.buttons[0].go()->ActiveSelf());
  EXPECT_EQ(store.values["BicycleLine"], "-5");
}

// A button is due when the stage before it is done. With bicycle current and done, the motorcycle
// button at index 1 shows; with bicycle current but not done, none does. An unknown stage offers
// the bicycle, and oldCar has no line after it to offer.
TEST_F(BuyButtonsTest, ARestartShowsTheButtonDueAtTheStoredStage) {
  struct Case {
    GameStagesType cur;
    bool bicycleDone, motorcycleDone;
    std::vector<bool> visible;
  } cases[] = {
      {GameStagesType::unknown, false, false, {true, false, false}},
      {GameStagesType::bicycle, false, false, {false, false, false}},
      {GameStagesType::bicycle, true, false, {false, true, false}},
      {GameStagesType::motorcycle, true, false, {false, false, false}},
      {GameStagesType::motorcycle, true, true, {false, false, true}},
      {GameStagesType::oldCar, true, true, {false, false, false}},
  };
  for (const Case& c : cases) {
    // Starting from the default record drops the flags set in the previous round. The store does
    // carry over, but nothing is paid in these rounds, so its prices stay full.
    stages = GameStagesData::Default();
    stages.CurStage = c.cur;
    stages.GetStageData(GameStagesType::bicycle)->IsStageDone = c.bicycleDone;
    stages.GetStageData(GameStagesType::motorcycle)->IsStageDone = c.motorcycleDone;
    Launch launch(&stages);
    EXPECT_EQ(launch.Visible(), c.visible) << static_cast<int>(c.cur) << c.bicycleDone << c.motorcycleDone;
  }
}

// With the entries cleared, the current stage has no data to look up; the outcome matches the
// bicycle row with its flag unset, and no next button is offered.
TEST_F(BuyButtonsTest, AMissingStageEntryCountsAsNotDone) {
  stages.CurStage = GameStagesType::bicycle;
  stages.StagesData.clear();
  Launch launch(&stages);
  EXPECT_EQ(launch.Visible(), (std::vector<bool>{false, false, false}));
}

// The stored 320 is what is left to pay of 500. It is put in the store before the launch because
// the price is read as the buttons start.
TEST_F(BuyButtonsTest, TheRemainderOfTheMotorcycleButtonComesBackWhenItsStageHolds) {
  store.values["MotorcycleLine"] = "320";
  stages.CurStage = GameStagesType::bicycle;
  stages.GetStageData(GameStagesType::bicycle)->IsStageDone = true;
  Launch launch(&stages);
  EXPECT_EQ(launch.Visible(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(launch.buttons[1].Shown(), "$320");
}

// The callback receives two different things: the model of the line whose stage was finished, and
// the button to open next. For bicycle the model's own button is index 0 while the opened button
// is index 1. The last stage and the unknown one have no successor, so four events give two
// openings and two posts.
TEST_F(BuyButtonsTest, ADoneStageOpensTheNextLinesButtonOthersAreIgnored) {
  Launch launch(&stages);
  std::vector<GroundButtonBuyController*> posted;
  bus.Subscribe<GameEvents::ButtonBuyOpen>(
      [&] { posted.push_back(nullptr); });  // counts the posts; the record is checked below
  std::vector<std::pair<const AssemblyLineActivationModel*, GroundButtonBuyController*>> opened;
  // The address of the model is kept and read after the event has returned, so the reference
  // handed to the callback must outlast the call.
  launch.controller->OnAssemblyLineButtonOpen.Add(
      [&](const AssemblyLineActivationModel& m, GroundButtonBuyController* b) { opened.push_back({&m, b}); });
  const std::pair<GameStagesType, GroundButtonBuyController*> cases[] = {
      {GameStagesType::bicycle, launch.buttons[1].controller},
      {GameStagesType::motorcycle, launch.buttons[2].controller},
      {GameStagesType::oldCar, nullptr},
      {GameStagesType::unknown, nullptr}};
  for (auto [stage, expected] : cases) {
    opened.clear();
    // The event carries only a pointer to this local, which works because SetEvent has run the
    // handlers before the loop body ends.
    GameStageData data{stage, 10, true};
    GameEvents::StageProgressDone done;
    done.Data = &data;
    bus.SetEvent(std::move(done));
    if (!expected) {
      EXPECT_TRUE(opened.empty()) << static_cast<int>(stage);
      continue;
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, expected);
    EXPECT_EQ(opened[0].first->BuyButton(), expected == launch.buttons[1].controller ? launch.buttons[0].controller
                                                                                    : launch.buttons[1].controller);
  }
  EXPECT_EQ(posted.size(), 2u);
}

// Leading digits are not enough: "60 coins" is not read as 60. The full price replaces the bad
// text in the store as well.
TEST_F(BuyButtonsTest, AStoredTextThatIsNoNumberStartsOverAtTheFullPrice) {
  store.values["BicycleLine"] = "60 coins";
  Launch launch(&stages);
  EXPECT_EQ(launch.buttons[0].controller->Price(), 100);
  EXPECT_EQ(store.values["BicycleLine"], "100");
}

// A start price of -1 stands for none set. The check uses count because indexing the map would
// itself add the key.
TEST_F(BuyButtonsTest, WithoutAStartPriceTheButtonReadsMinusOneAndStoresNothing) {
  Button b = MakeButton(GameBuyButtons::OldCarLine, -1);
  b.controller->Initialize();
  EXPECT_EQ(b.controller->Price(), -1);
  EXPECT_EQ(store.values.count("OldCarLine"), 0u);
}

// Stands in for the player and only counts the calls, so a touch that is ignored leaves both
// numbers unchanged.
struct Actor final : IGroundButtonSensitive<IBuyButtonController> {
  int enters = 0, exits = 0;
  void EnterObstacle(IdleArcadeFramework::GroundButton<IBuyButtonController>*) override { ++enters; }
  void ExitObstacle(IdleArcadeFramework::GroundButton<IBuyButtonController>*) override { ++exits; }
};

// The first touch and exit bring the sum to 2, which shows that the sensor works. The same pair
// after SetInteractable(false) must leave it at 2. The second look has its own label, which must
// carry the price too.
TEST_F(BuyButtonsTest, ANonInteractableButtonShowsItsOtherLookAndIgnoresThePlayer) {
  Button b = MakeButton(GameBuyButtons::BicycleLine, 100);
  b.controller->Initialize();
  Actor actor;
  b.view->ObstacleTouch(&actor);
  b.view->ObstacleExit(&actor);
  EXPECT_EQ(actor.enters + actor.exits, 2);
  b.controller->SetInteractable(false);
  EXPECT_FALSE(b.view->InteractableParent()->ActiveSelf());
  EXPECT_TRUE(b.view->NotInteractableParent()->ActiveSelf());
  EXPECT_EQ(b.view->NotInteractablePriceView()->GetText(), "$100");
  b.view->ObstacleTouch(&actor);
  b.view->ObstacleExit(&actor);
  EXPECT_EQ(actor.enters + actor.exits, 2);
}

// Fifteen steps of 1/60 s make 0.25 s, half of the 0.5 s hold, hence a fill near 0.5. Thirty more
// reach 0.75 s, and the fill stops at 1. A broken hold must clear both the ring and its fill.
TEST_F(BuyButtonsTest, HoldFillsTheRingsOverTheTimeoutAndBreakHidesThem) {
  Button b = MakeButton(GameBuyButtons::BicycleLine, 100);
  Engine::WorldLabel* ring = b.view->ActivationProgress()[0];
  b.controller->StartHold(0.5f);
  EXPECT_TRUE(ring->ShowRing);
  for (int i = 0; i < 15; ++i) world.Step(1.0 / 60.0);
  EXPECT_NEAR(ring->RingFill, 0.5f, 0.1f);
  for (int i = 0; i < 30; ++i) world.Step(1.0 / 60.0);
  EXPECT_FLOAT_EQ(ring->RingFill, 1.0f);
  b.controller->StartHold(0.5f);
  b.controller->Break();
  world.Step(0.2);
  EXPECT_FALSE(ring->ShowRing);
  EXPECT_FLOAT_EQ(ring->RingFill, 0.0f);
}

TEST_F(BuyButtonsTest, ActivateGrowsTheButtonInAndThenPulsesOnce) {
  Button b = MakeButton(GameBuyButtons::MotorcycleLine, 500);
  b.go()->AddComponent<GameUI::ScaleOnAppear>();
  auto* pulse = b.go()->AddComponent<GameUI::PulseByScale>();
  // With no delay, the pulse fits in the time stepped below.
  pulse->_startDelay = 0.0f;
  // The button is switched off first so that Activate is what makes it appear; its scale is then
  // zero before the world has taken a step.
  b.go()->SetActive(false);
  b.controller->Activate();
  EXPECT_TRUE(b.go()->ActiveSelf());
  EXPECT_EQ(b.go()->GetTransform().LocalScale(), glm::vec3(0.0f));
  for (int i = 0; i < 120; ++i) world.Step(1.0 / 60.0);
  // 0.3 s grow-in, then five one-way runs of 0.5 s toward 1.2: it ends enlarged.
  for (int i = 0; i < 120; ++i) world.Step(1.0 / 60.0);
  // The two loops step 4 s in all, past the 2.8 s that the grow-in and the five runs take
  // together, so the scale has settled.
  EXPECT_NEAR(b.go()->GetTransform().LocalScale().x, 1.2f, 1e-3f);
}

}  // namespace

namespace {
// The builder only wires the parts; the stored 740 replaces the start price of 1500 when
// Initialize runs. As the button is not interactable, the price is checked on the second look's
// label.
TEST_F(BuyButtonsTest, ABuiltButtonIsWiredToItsLooksAndTakesItsStoredPrice) {
  store.values["OldCarLine"] = "740";
  GroundBuyButtonDef def;
  def.tag = GameBuyButtons::OldCarLine;
  def.startPrice = 1500;
  def.position = {14, 0, 2};
  def.interactable = false;
  GroundButtonBuyController* c = BuildGroundBuyButton(nullptr, def);
  c->Initialize();
  auto* view = c->GetGameObject()->GetComponent<GroundButtonBuyView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Controller(), c);
  EXPECT_EQ(view->NotInteractablePriceView()->GetText(), "$740");
  EXPECT_TRUE(view->NotInteractableParent()->ActiveSelf());
  EXPECT_FALSE(view->InteractableParent()->ActiveSelf());
  EXPECT_EQ(view->SensorPointPosition(), glm::vec3(14, 0, 2));
  EXPECT_NE(c->GetGameObject()->GetComponent<GameUI::PulseByScale>(), nullptr);
}
}  // namespace

namespace {

/// The factory over three lines and the launch's buttons, wired as the level wires them.
struct Wired {
  // Declared first and so destroyed last: the factory and the lines are gone before the buttons
  // and their controller.
  Launch launch;
  AssemblyLine* lines[3] = {};
  Factory* factory = nullptr;
  explicit Wired(GameStagesData* stages) : launch(stages) {
    // The spelling of the middle key matters: GameStages matches line keys exactly, and
    // "Motorcycle Assembly Line" would map to the bicycle stage.
    const char* keys[3] = {"Bicycle Assembly Line", "Motocycle Assembly Line", "OldCar Assembly Line"};
    AssemblyLineActivationModel models[3];
    for (int i = 0; i < 3; ++i) {
      lines[i] = Engine::GameObject::Create(keys[i])->AddComponent<AssemblyLine>(keys[i]);
      models[i] = {lines[i], launch.buttons[i].controller};
    }
    factory = Engine::GameObject::Create("Factory")->AddComponent<Factory>(
        Factory::DefaultKey, std::vector<AssemblyLineActivationModel>{models[0], models[1], models[2]});
    ConnectBuyButtons(*factory, *launch.controller);
  }
  ~Wired() {
    Engine::GameObject::Destroy(factory->GetGameObject());
    for (auto* l : lines) Engine::GameObject::Destroy(l->GetGameObject());
    Engine::World::Current().Step(1.0 / 60.0);  // gone while the fixture's bus still exists
  }
};

// Connecting twice must not double the handlers. Setting the price to 0 then opens the line and
// reports it once. The paid button hides, and the motorcycle button stays hidden because buying a
// line does not finish its stage.
TEST_F(BuyButtonsTest, WiredToTheFactoryAPaidButtonOpensItsLineOnceEvenWhenConnectedAgain) {
  Wired w(&stages);
  ConnectBuyButtons(*w.factory, *w.launch.controller);  // a second level initialisation
  int bought = 0;
  w.factory->OnLineBought.Add([&bought](AssemblyLine&) { ++bought; });
  EXPECT_EQ(w.launch.buttons[0].controller->OnBuy.Count(), 1);
  w.launch.buttons[0].controller->SetPrice(0);
  EXPECT_TRUE(w.lines[0]->IsActive());
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(w.launch.Visible(), (std::vector<bool>{false, false, false}));
}

TEST_F(BuyButtonsTest, ALineRestoredOpenHidesItsButtonEvenWhenTheStageStillOffersIt) {
  // A snapshot with the bicycle line open but a stage record that never heard of the purchase
  // (a preset): the bicycle button is due by the stage, yet its line is already open.
  Wired w(&stages);
  ASSERT_EQ(w.launch.Visible(), (std::vector<bool>{true, false, false}));
  // Opening the line directly, with no payment, must hide the button through the connection alone.
  w.lines[0]->SetIsActive(true);
  EXPECT_EQ(w.launch.Visible(), (std::vector<bool>{false, false, false}));
  // Connected after the line was open, the button is hidden at once.
  ConnectBuyButtons(*w.factory, *w.launch.controller);
  // The button is forced back on so that the next connection has something to hide; otherwise the
  // check would pass without it.
  w.launch.buttons[0].go()->SetActive(true);
  ConnectBuyButtons(*w.factory, *w.launch.controller);
  EXPECT_FALSE(w.launch.buttons[0].go()->ActiveSelf());
}

}  // namespace
