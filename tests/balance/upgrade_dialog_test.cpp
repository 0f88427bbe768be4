/*
 * Drives the upgrade dialog in a small world with a HUD canvas, a balance service and a wallet:
 * the tests open it, buy, switch tabs and close it. A purchase starts as a tap or a row's signal,
 * reaches that row's presenter, and ends as a step in the balance record and fewer coins; the
 * wallet's signal then updates the shown rows. The fixture has to be opened before a row is
 * touched. Tests that tap first let the dialog run for 30 frames and read freshly laid out
 * rectangles, since a tap is a position on the screen.
 */
#include "balance/upgrade_dialog_presenter.h"

#include <gtest/gtest.h>

#include "platform/ui/image.h"

#include <memory>
#include <string>
#include <vector>

#include "balance/balance_service.h"
#include "framework/game_systems.h"
#include "framework/ui_kit.h"
#include "persistence/game_coins.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "support/allocation_counter.h"

namespace {

using namespace Gameplay::Balance;

/// Coins that say when they change, as the player record does.
struct Wallet final : GameFramework::IGameCoins {
  int coins = 0;
  // Raised by SetCoins alone. Writing the coins member directly changes the sum without telling
  // the rows, so the tests do that before opening the dialog or while it is closed.
  Engine::Signal<int> changed;
  int Coins() const override { return coins; }
  void SetCoins(int c) override {
    coins = c;
    changed.Invoke(c);
  }
};

BalanceFieldSettingsModel Field(const char* name, float from, float to, float step, int price) {
  BalanceFieldSettingsModel m;
  m.Field = {BalanceFieldPrefix::Player, name};
  m.IsUpgradable = true;
  m.FromValue = from;
  m.ToValue = to;
  m.ValueStep = step;
  m.FromPrice = price;
  // With a factor of 1 the price step stays at 10, so a price of 60 runs 60, 70, 80.
  m.PriceStep = 10;
  m.PriceStepMult = 1;
  m.Icon = "icon_speed";
  m.Message = name;
  return m;
}

/// The HUD canvas with the upgrade dialog and a balance of three player fields.
struct Dialog {
  // Members are destroyed from the last to the first: the presenter goes while the view, the
  // wallet and the balance still exist, and the world goes last. Keep the world at the top and the
  // presenter at the bottom.
  Engine::World world;
  BalanceFieldsSettings settings;
  std::unique_ptr<BalanceService> balance;
  Wallet coins;
  UpgradeDialogView* view = nullptr;
  UpgradeListModel playerList, lineList, longList;
  std::unique_ptr<UpgradeDialogPresenter> presenter;

  Dialog() {
    GameFramework::GameSystems::ResetForTests();
    world.Module<Engine::UiSystem>().SetScreenSize(540, 960);
    settings.Fields = {Field("SpeedMovement", 1, 2, 0.5f, 60), Field("Capacity", 4, 10, 2, 60),
                       Field("Reach", 1, 3, 1, 60)};
    // The line's own fields: five rows, a card taller than the worker's three.
    for (const char* name : {"Paint", "Wheels", "Glass", "Doors", "Endurance"}) {
      // Field() sets the Player prefix, so it is replaced once the entry is in the list. These
      // five land at indices 3 to 7, which longList relies on below.
      settings.Fields.push_back(Field(name, 1, 5, 1, 120));
      settings.Fields.back().Field.Prefix = BalanceFieldPrefix::OldCarPaint;
    }
    // Made once the field list is complete, because the record is seeded from it here. With no
    // store and no serializer the upgrades live in memory alone.
    balance = std::make_unique<BalanceService>(&settings, nullptr, nullptr);
    auto* canvas = Engine::GameObject::Create("HUD")->AddComponent<Engine::Canvas>();
    view = BuildUpgradeDialogView(&canvas->GetTransform());
    playerList = {"WORKER", "icon_stack", {}};
    for (int i = 0; i < 3; ++i) playerList.UpgradableFields.push_back(settings.Fields[i].Field);
    // The line's single row is the worker's Capacity again, so a purchase on one tab also moves
    // the price on the other.
    lineList = {"BICYCLE LINE", "icon_bicycle", {{BalanceFieldPrefix::Player, "Capacity"}}};
    longList = {"OLD CAR LINE", "icon_oldcar", {}};
    for (std::size_t i = 3; i < settings.Fields.size(); ++i) longList.UpgradableFields.push_back(settings.Fields[i].Field);
  }
  /// As the HUD opens it: the first opening makes the presenters, later ones bind them anew.
  void Open(const UpgradeListModel* line = nullptr) {
    // The panels point at the fixture's own lists, which outlive this call. A null line stands for
    // the one-row list.
    UpgradeDialogPanelsModel panels{&playerList, line ? line : &lineList};
    if (presenter) {
      presenter->Open(panels);
    } else {
      UpgradePanelServices services;
      services.balanceService = balance.get();
      services.gameCoins = &coins;
      services.coinsChanged = &coins.changed;
      presenter = std::make_unique<UpgradeDialogPresenter>(view, panels, UpgradePanelServices::Resolve(services));
    }
    view->Show(presenter->Model());
    Frame();  // rows draw when they start
  }
  void Frame() { world.Step(1.0 / 60.0); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  /// A finger on the screen: down and up at the centre of a rectangle, a frame apart.
  void Tap(const Engine::Rect& r) {
    auto& ui = world.Module<Engine::UiSystem>();
    const glm::vec2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    ui.PointerDown(at);
    Frame();
    ui.PointerUp(at);
    Frame();
  }
  static Engine::Rect RectOf(const Engine::Component* c) {
    return c->GetGameObject()->GetComponent<Engine::Widget>()->ScreenRect();
  }
  Engine::Rect LaidOut(const Engine::Component* c) {
    // Switching tabs or lists can move widgets, so the layout is brought up to date before the
    // rectangle is read. RectOf alone gives whatever was laid out last.
    world.Module<Engine::UiSystem>().Layout();
    return RectOf(c);
  }
  UpgradeButtonView* Row(int i) const { return view->PlayerUpgradePanelView()->UpgradeButtons()[i]; }
  UpgradeButtonView* LineRow(int i) const { return view->AssembleUpgradePanelView()->UpgradeButtons()[i]; }
  int Steps(const BalanceFieldNameModel& f) {
    // The field has to be in the settings, since its entry is read directly.
    return balance->GetBalanceSaveFields().GetField(BalanceFieldPrefixName(f.Prefix), f.FieldName)->UpgradeStepNumber;
  }
  std::vector<std::string> Texts(int i) const {
    UpgradeButtonView* r = Row(i);
    return {r->_fieldCurrentValue->GetText(), r->_fieldAddValue->GetText(), r->_upgradePrice->GetText()};
  }
  // Raises the row's signal itself, past the pointer and the button's Interactable flag. A refusal
  // seen after it therefore comes from the logic behind the row and not from a disabled button.
  void Buy(int i) { Row(i)->OnUpgradeByCoins.Invoke(); }
};

TEST(UpgradeRow, AFieldFromOneToTwoByHalvesOffersTwoPurchases) {
  Dialog d;
  d.coins.coins = 1000;
  d.Open();
  EXPECT_EQ(d.Texts(0), (std::vector<std::string>{"1", "+0.5", "60"}));
  d.Buy(0);
  EXPECT_EQ(d.Texts(0), (std::vector<std::string>{"1.5", "+0.5", "70"}));
  EXPECT_EQ(d.coins.coins, 940);
  d.Buy(0);
  // 1 + 2 * 0.5 = 2 is the ceiling, so the step and the price go blank. The two purchases cost 60
  // + 70 = 130, which leaves 870.
  EXPECT_EQ(d.Texts(0), (std::vector<std::string>{"2", "", ""}));
  EXPECT_FALSE(d.Row(0)->_upgradeByCoinsButton->GetGameObject()->ActiveSelf());
  EXPECT_EQ(d.coins.coins, 870);
  d.Buy(0);  // nothing left to buy
  EXPECT_EQ(d.coins.coins, 870);
}

TEST(UpgradeRow, ValuesShowOneDecimalAtMostRoundedHalfAwayFromZero) {
  // 1.25 is exact in binary, so it is a true half and shows the direction of rounding. 1.96
  // becomes 2.0 and loses its zero. Steps follow another rule: 0.25 is shown in full, where a
  // value would be cut to one decimal.
  const std::pair<float, const char*> values[] = {{1.25f, "1.3"}, {3.0f, "3"},   {-1.25f, "-1.3"},
                                                  {0.04f, "0"},   {10.5f, "10.5"}, {1.96f, "2"}};
  for (auto [v, text] : values) EXPECT_EQ(UpgradeButtonPresenter::FormatValue(v), text) << v;
  const std::pair<float, const char*> steps[] = {{0.5f, "0.5"}, {2.0f, "2"}, {0.1f, "0.1"}, {0.25f, "0.25"}};
  for (auto [v, text] : steps) EXPECT_EQ(UpgradeButtonPresenter::FormatStep(v), text) << v;
}

TEST(UpgradeRow, TheOfferCountsStepsInSinglePrecisionAndABadStepOffersNone) {
  struct Case {
    float from, to, step;
    // The count is the range over the step with the fraction dropped: (2 - 1) / 0.3 = 3.33 gives
    // 3. A zero step has no quotient, and a negative step or a ceiling below the start would make
    // it negative, so those three cases must give 0.
    int steps;
  } cases[] = {{1, 2, 0.5f, 2}, {4, 10, 2, 3}, {1, 2, 0.3f, 3}, {1, 2, 0, 0}, {1, 2, -0.5f, 0}, {2, 1, 0.5f, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(UpgradeButtonPresenter::UpgradeSteps(Field("F", c.from, c.to, c.step, 1)), c.steps)
        << c.from << " " << c.to << " " << c.step;
}

TEST(UpgradePanel, BuyingARowRefreshesTheAffordabilityOfEveryRowOfItsPanel) {
  Dialog d;
  d.coins.coins = 100;
  d.Open();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(d.Row(i)->_upgradeByCoinsButton->Interactable) << i;
  d.Buy(1);
  // 100 - 60 = 40 is less than the 60 that rows 0 and 2 still ask, so they must grey out although
  // nothing was bought on them.
  EXPECT_EQ(d.coins.coins, 40);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(d.Row(i)->_upgradeByCoinsButton->Interactable) << i;
  d.Buy(2);  // not enough coins: nothing happens
  EXPECT_EQ(d.coins.coins, 40);
  EXPECT_EQ(d.Texts(2)[0], "1");
}

TEST(UpgradePanel, ThreeRowsSizeTheirTabTo640AndTheAdsButtonNeverWakes) {
  Dialog d;
  d.coins.coins = 1000;
  d.Open();
  // The heights fit 190 plus 150 for each row: 190 + 3 * 150 = 640 for the worker and 190 + 150 =
  // 340 for the line's single row.
  EXPECT_FLOAT_EQ(d.view->PlayerUpgradePanelView()->_parentTabs[0]->SizeDelta.y, 640.0f);
  EXPECT_FLOAT_EQ(d.view->AssembleUpgradePanelView()->_parentTabs[0]->SizeDelta.y, 340.0f);
  d.Buy(0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(d.Row(i)->_upgradeByAdsButton->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(d.Row(i)->_upgradeByAdsButton->Interactable);
  }
}

TEST(UpgradePanel, AStepTheServiceRefusesCostsNothing) {
  Dialog d;
  d.coins.coins = 1000;
  // Written into the record before opening, so that the row reads it. The row still offers the
  // step although the service will refuse it, so the coins must depend on the service's answer and
  // not on the offer.
  d.balance->GetBalanceSaveFields().GetField("Player", "SpeedMovement")->FieldValue = 1.9f;  // 1.9 + 0.5 > 2
  d.Open();
  EXPECT_EQ(d.Texts(0), (std::vector<std::string>{"1.9", "+0.5", "60"}));
  d.Buy(0);
  EXPECT_EQ(d.coins.coins, 1000);
}

TEST(UpgradeDialog, ShowFillsTheTabsAndEveryOpeningReusesTheRows) {
  Dialog d;
  d.Open();
  EXPECT_TRUE(d.view->IsShown());
  EXPECT_EQ(d.view->PlayerButtonMessage()->GetText(), "WORKER");
  EXPECT_EQ(d.view->AssemblyButtonMessage()->GetText(), "BICYCLE LINE");
  EXPECT_EQ(GameUI::Kit::IconName(d.view->_productIcon), "icon_bicycle");
  UpgradeButtonView* first = d.Row(0);
  UpgradeButtonView* firstLine = d.LineRow(0);
  d.view->Hide();
  d.Open(&d.longList);  // another pad: five rows on the line's tab
  // Equal pointers show that the same row object was bound to another field. A row built anew
  // would also break the allocation count in the next test.
  EXPECT_EQ(d.Row(0), first);
  EXPECT_EQ(d.LineRow(0), firstLine) << "the line's first row is made anew";
  EXPECT_EQ(d.view->AssemblyButtonMessage()->GetText(), "OLD CAR LINE");
  EXPECT_EQ(d.presenter->AssemblePanelPresenter()->UpgradeButtons().size(), 5u);
  EXPECT_EQ(d.presenter->AssemblePanelPresenter()->UpgradeButtons()[0]->Model().FieldName.FieldName, "Paint");
  EXPECT_FLOAT_EQ(d.view->AssembleUpgradePanelView()->_parentTabs[0]->SizeDelta.y, 940.0f);
  d.view->Hide();
  d.Open();  // back to one row: the other four wait, hidden, out of the layout
  d.Frame();
  Engine::Transform* lineContent = d.view->AssembleUpgradePanelView()->Content();
  // Content keeps all five rows once they are made, while UpgradeButtons() lists those in use.
  // Code that wants the shown rows cannot go by the children alone.
  ASSERT_EQ(lineContent->Children().size(), 5u) << "rows were made or destroyed instead of reused";
  int shown = 0;
  for (Engine::Transform* row : lineContent->Children()) shown += row->GetGameObject()->ActiveSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(d.view->AssembleUpgradePanelView()->UpgradeButtons().size(), 1u);
  EXPECT_EQ(d.view->PlayerUpgradePanelView()->Content()->Children().size(), 3u);
  EXPECT_FLOAT_EQ(d.view->AssembleUpgradePanelView()->_parentTabs[0]->SizeDelta.y, 340.0f);
}

TEST(UpgradeDialog, OpeningItAgainAllocatesNothing) {
  Dialog d;
  d.coins.coins = 1000;
  // Warm: both lists once, so every row the longest list needs has been made. The line's
  // rows are made behind the worker's tab: they first show in the measured openings.
  for (const UpgradeListModel* line : {&d.lineList, &d.longList}) {
    d.Open(line);
    d.Frames(30);
    d.view->Hide();
    d.Frame();
  }
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  // One row, five, then one again: the measured openings cover both waking the spare rows and
  // putting them away. The presenter exists by now, so each goes through its Open and not its
  // constructor.
  for (const UpgradeListModel* line : {&d.lineList, &d.longList, &d.lineList}) {
    d.Open(line);
    d.Frames(30);  // grown in, rows drawn
    d.view->_assembleSelect->SetIsOn(true);
    d.Frame();
    d.view->_playerSelect->SetIsOn(true);
    d.Frame();
    d.coins.SetCoins(d.coins.coins - 1);  // the shown rows follow
    d.view->_closeDialogButton->OnClick.Invoke();
    d.Frame();
  }
  // Counting stops before the expectation, so nothing the test framework allocates is counted.
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::count, 0) << "allocations in three openings of the dialog";
}

TEST(UpgradeDialog, TheHiddenTabsRowsAreNeitherDrawnNorTappable) {
  Dialog d;
  d.coins.coins = 1000;
  d.Open(&d.longList);
  d.Frames(30);
  // Where the old car list's last rows lie: below the worker's shorter card.
  d.view->_assembleSelect->SetIsOn(true);
  d.Frame();
  // The rectangles are taken while the line's tab is in front and kept after the switch, so the
  // later taps land where the hidden buttons were.
  const Engine::Rect doors = d.LaidOut(d.LineRow(3)->_upgradeByCoinsButton);
  const Engine::Rect endurance = d.LaidOut(d.LineRow(4)->_upgradeByCoinsButton);
  const Engine::Rect workerCard = d.LaidOut(d.view->_playerTab->GetGameObject()->GetComponent<Engine::Widget>());
  // Checks the premise of the test: a tap on the worker's own card would say nothing about a
  // hidden row that sticks out below it.
  EXPECT_GT(endurance.y, workerCard.y + workerCard.h) << "the fixture's last line row is not below the worker's card";

  d.view->_playerSelect->SetIsOn(true);
  d.Frame();
  for (UpgradeButtonView* row : d.view->AssembleUpgradePanelView()->UpgradeButtons())
    EXPECT_FALSE(row->GetGameObject()->ActiveInHierarchy()) << row->_fieldName->GetText() << " is drawn behind";
  for (UpgradeButtonView* row : d.view->PlayerUpgradePanelView()->UpgradeButtons())
    EXPECT_TRUE(row->GetGameObject()->ActiveInHierarchy());
  d.Tap(doors);
  d.Tap(endurance);
  EXPECT_EQ(d.coins.coins, 1000) << "a row of the tab behind was bought";
  EXPECT_EQ(d.Steps(d.longList.UpgradableFields[3]), 0);
  EXPECT_EQ(d.Steps(d.longList.UpgradableFields[4]), 0);

  // Brought forward, the same spot buys.
  d.view->_assembleSelect->SetIsOn(true);
  d.Frame();
  d.Tap(doors);
  // The price is 120, so 1000 - 120 = 880. The earlier taps therefore failed because the tab was
  // hidden, and not because they missed or the coins were short.
  EXPECT_EQ(d.coins.coins, 880);
  EXPECT_EQ(d.Steps(d.longList.UpgradableFields[3]), 1);
}

TEST(UpgradeDialog, EveryShownRowFollowsTheCoins) {
  Dialog d;
  d.coins.coins = 100;
  d.Open();
  d.Frames(30);
  ASSERT_TRUE(d.Row(1)->_upgradeByCoinsButton->Interactable);
  d.Tap(d.LaidOut(d.Row(1)->_upgradeByCoinsButton));  // the worker's Capacity: 60
  ASSERT_EQ(d.coins.coins, 40);
  // The line's tab comes forward with the coins of now, not those of the opening.
  d.view->_assembleSelect->SetIsOn(true);
  d.Frame();
  // This row shows the Capacity field just bought on the worker's tab. Its price has gone from 60
  // to 70 since the row was bound at the opening.
  UpgradeButtonView* line = d.LineRow(0);
  EXPECT_FALSE(line->_upgradeByCoinsButton->Interactable) << "40 coins, a price of 70";
  EXPECT_EQ(line->_upgradePrice->GetText(), "70");
  // Coins from elsewhere while it shows: the rows wake without reopening.
  d.coins.SetCoins(500);
  EXPECT_TRUE(line->_upgradeByCoinsButton->Interactable);
  d.Tap(d.LaidOut(line->_upgradeByCoinsButton));
  EXPECT_EQ(d.coins.coins, 430);
  d.coins.SetCoins(0);
  EXPECT_FALSE(line->_upgradeByCoinsButton->Interactable);
  // And the worker's rows, hidden meanwhile, show the coins of now when brought back.
  d.coins.SetCoins(65);
  // 65 lies between the two prices: SpeedMovement still costs 60, while Capacity went from 60 to
  // 70 to 80 with one purchase on each tab. The coins changed while these rows were hidden, so
  // they must catch up when their tab returns.
  d.view->_playerSelect->SetIsOn(true);
  d.Frame();
  EXPECT_TRUE(d.Row(0)->_upgradeByCoinsButton->Interactable);   // 60
  EXPECT_FALSE(d.Row(1)->_upgradeByCoinsButton->Interactable);  // 90 after the two steps
}

TEST(UpgradeRow, ATapOnARowThatCannotBeBoughtShakesItAndBuysNothing) {
  Dialog d;
  d.coins.coins = 50;  // every price is 60
  d.Open();
  d.Frames(30);
  UpgradeButtonView* row = d.Row(0);
  // Measured while the row is at rest, since a shake turns it, and used for every tap on the price
  // up to the end of the test.
  const Engine::Rect coinsButton = d.LaidOut(row->_upgradeByCoinsButton);
  const Engine::Rect ads = d.LaidOut(row->_upgradeByAdsButton);
  const Engine::Rect name = d.LaidOut(row->_fieldName);
  struct Case {
    const char* where;
    Engine::Rect at;
  } taps[] = {{"the greyed price", coinsButton}, {"the advertisement button", ads}, {"the row's label", name}};
  for (const Case& c : taps) {
    d.Frames(40);  // the last shake is over
    // Each case needs a still row, or a shake left over from the tap before would pass for its
    // own.
    ASSERT_FALSE(row->IsShaking());
    d.Tap(c.at);
    EXPECT_TRUE(row->IsShaking()) << c.where;
    EXPECT_EQ(d.coins.coins, 50) << c.where;
  }
  d.Frames(40);
  // Compared without a tolerance: the end of a shake has to set the rotation back exactly, as a
  // small remainder would leave the row tilted.
  EXPECT_EQ(row->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0)) << "a shake settles upright";

  // One that can be bought buys without a shake; bought out, it shakes again.
  d.coins.SetCoins(1000);
  d.Tap(coinsButton);
  EXPECT_EQ(d.coins.coins, 940);
  EXPECT_FALSE(row->IsShaking());
  d.Tap(coinsButton);
  EXPECT_EQ(d.coins.coins, 870);
  ASSERT_FALSE(row->_upgradeByCoinsButton->GetGameObject()->ActiveSelf()) << "bought out: no price";
  d.Frames(40);
  // The price button is switched off by now, so the row itself has to take this tap.
  d.Tap(coinsButton);
  EXPECT_TRUE(row->IsShaking()) << "a tap on a row with nothing left";
  EXPECT_EQ(d.coins.coins, 870);
}

TEST(UpgradeRow, TheAdButtonAndAPriceOutOfReachLookDisabled) {
  Dialog d;
  // Exactly the price of each row: 60 coins for 60 count as enough, so the price buttons start in
  // their enabled colour.
  d.coins.coins = 60;
  d.Open();
  d.Frames(30);
  auto fill = [](Engine::Button* b) { return b->GetGameObject()->GetComponent<Engine::Image>()->Color; };
  for (UpgradeButtonView* row : d.view->PlayerUpgradePanelView()->UpgradeButtons()) {
    EXPECT_EQ(fill(row->_upgradeByAdsButton), UpgradeButtonView::AdsColor(false));
    // The line above would still pass if AdsColor(false) were the plain blue, so the disabled
    // colour is also required to differ from it. The price button gets the same check against
    // green below.
    EXPECT_NE(fill(row->_upgradeByAdsButton), GameUI::Kit::kBlue);
    EXPECT_FALSE(row->_upgradeByAdsButton->IsInteractable());
    EXPECT_EQ(fill(row->_upgradeByCoinsButton), UpgradeButtonView::CoinsColor(true));
  }
  d.Buy(0);  // 0 coins left: every price greys
  for (UpgradeButtonView* row : d.view->PlayerUpgradePanelView()->UpgradeButtons()) {
    EXPECT_EQ(fill(row->_upgradeByCoinsButton), UpgradeButtonView::CoinsColor(false));
    EXPECT_NE(UpgradeButtonView::CoinsColor(false), GameUI::Kit::kGreen);
  }
}

TEST(UpgradeDialog, TheTogglesBringATabToTheFrontAndCloseHidesTheDialogAndSilencesItsRows) {
  Dialog d;
  d.Open();
  std::vector<std::string> selected;
  // The listeners are added after the opening, so the list holds the two switches below and
  // nothing from Show. One entry for each switch also shows that the toggle being turned off
  // reports no selection.
  d.view->OnPlayerSelect.Add([&] { selected.push_back("player"); });
  d.view->OnAssembleSelect.Add([&] { selected.push_back("line"); });
  // Only the front card's sheet is drawn: a taller card behind would stick out below it.
  auto sheet = [&](Engine::Transform* tab) { return tab->GetGameObject()->GetComponent<Engine::Image>()->Color.a; };
  EXPECT_TRUE(d.view->PlayerTabInFront());
  EXPECT_EQ(sheet(d.view->_playerTab), 1.0f);
  EXPECT_EQ(sheet(d.view->_assemblyTab), 0.0f);
  d.view->_assembleSelect->SetIsOn(true);
  EXPECT_FALSE(d.view->PlayerTabInFront());
  EXPECT_EQ(sheet(d.view->_playerTab), 0.0f);
  EXPECT_EQ(sheet(d.view->_assemblyTab), 1.0f);
  d.view->_playerSelect->SetIsOn(true);
  EXPECT_TRUE(d.view->PlayerTabInFront());
  EXPECT_EQ(sheet(d.view->_playerTab), 1.0f);
  EXPECT_EQ(selected, (std::vector<std::string>{"line", "player"}));
  d.view->_closeDialogButton->OnClick.Invoke();
  EXPECT_FALSE(d.view->IsShown());
  for (const auto& row : d.presenter->PlayerPanelPresenter()->UpgradeButtons()) EXPECT_FALSE(row->IsListening());
  // 1000 coins cover the price of 60, so what stops the purchase is that the row no longer
  // listens.
  d.coins.coins = 1000;
  d.Buy(0);  // a silenced row buys nothing
  EXPECT_EQ(d.coins.coins, 1000);
  d.Open();  // and listens again when the dialog opens anew
  for (const auto& row : d.presenter->PlayerPanelPresenter()->UpgradeButtons()) EXPECT_TRUE(row->IsListening());
  d.Buy(0);
  EXPECT_EQ(d.coins.coins, 940);
}

}  // namespace
