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

namespace {

using namespace Gameplay::Balance;

struct Wallet final : GameFramework::IGameCoins {
  int coins = 0;
  int Coins() const override { return coins; }
  void SetCoins(int c) override { coins = c; }
};

BalanceFieldSettingsModel Field(const char* name, float from, float to, float step, int price) {
  BalanceFieldSettingsModel m;
  m.Field = {BalanceFieldPrefix::Player, name};
  m.IsUpgradable = true;
  m.FromValue = from;
  m.ToValue = to;
  m.ValueStep = step;
  m.FromPrice = price;
  m.PriceStep = 10;
  m.PriceStepMult = 1;
  m.Icon = "icon_speed";
  m.Message = name;
  return m;
}

/// The HUD canvas with the upgrade dialog and a balance of three player fields.
struct Dialog {
  Engine::World world;
  BalanceFieldsSettings settings;
  std::unique_ptr<BalanceService> balance;
  Wallet coins;
  UpgradeDialogView* view = nullptr;
  UpgradeListModel playerList, lineList;
  std::unique_ptr<UpgradeDialogPresenter> presenter;

  Dialog() {
    GameFramework::GameSystems::ResetForTests();
    world.Module<Engine::UiSystem>().SetScreenSize(540, 960);
    settings.Fields = {Field("SpeedMovement", 1, 2, 0.5f, 60), Field("Capacity", 4, 10, 2, 60),
                       Field("Reach", 1, 3, 1, 60)};
    balance = std::make_unique<BalanceService>(&settings, nullptr, nullptr);
    auto* canvas = Engine::GameObject::Create("HUD")->AddComponent<Engine::Canvas>();
    view = BuildUpgradeDialogView(&canvas->GetTransform());
    playerList = {"WORKER", "icon_stack", {}};
    for (const auto& f : settings.Fields) playerList.UpgradableFields.push_back(f.Field);
    lineList = {"BICYCLE LINE", "icon_bicycle", {{BalanceFieldPrefix::Player, "Capacity"}}};
  }
  void Open() {
    UpgradeDialogPanelsModel panels{&playerList, &lineList};
    UpgradePanelServices services;
    services.balanceService = balance.get();
    services.gameCoins = &coins;
    presenter = std::make_unique<UpgradeDialogPresenter>(view, panels, UpgradePanelServices::Resolve(services));
    view->Show(UpgradeDialogPresenter::DialogModel(panels));
    Frame();  // rows draw when they start
  }
  void Frame() { world.Step(1.0 / 60.0); }
  UpgradeButtonView* Row(int i) const { return view->PlayerUpgradePanelView()->UpgradeButtons()[i]; }
  std::vector<std::string> Texts(int i) const {
    UpgradeButtonView* r = Row(i);
    return {r->_fieldCurrentValue->GetText(), r->_fieldAddValue->GetText(), r->_upgradePrice->GetText()};
  }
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
  EXPECT_EQ(d.Texts(0), (std::vector<std::string>{"2", "", ""}));
  EXPECT_FALSE(d.Row(0)->_upgradeByCoinsButton->GetGameObject()->ActiveSelf());
  EXPECT_EQ(d.coins.coins, 870);
  d.Buy(0);  // nothing left to buy
  EXPECT_EQ(d.coins.coins, 870);
}

TEST(UpgradeRow, ValuesShowOneDecimalAtMostRoundedHalfAwayFromZero) {
  const std::pair<float, const char*> values[] = {{1.25f, "1.3"}, {3.0f, "3"},   {-1.25f, "-1.3"},
                                                  {0.04f, "0"},   {10.5f, "10.5"}, {1.96f, "2"}};
  for (auto [v, text] : values) EXPECT_EQ(UpgradeButtonPresenter::FormatValue(v), text) << v;
  const std::pair<float, const char*> steps[] = {{0.5f, "0.5"}, {2.0f, "2"}, {0.1f, "0.1"}, {0.25f, "0.25"}};
  for (auto [v, text] : steps) EXPECT_EQ(UpgradeButtonPresenter::FormatStep(v), text) << v;
}

TEST(UpgradeRow, TheOfferCountsStepsInSinglePrecisionAndABadStepOffersNone) {
  struct Case {
    float from, to, step;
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
  d.balance->GetBalanceSaveFields().GetField("Player", "SpeedMovement")->FieldValue = 1.9f;  // 1.9 + 0.5 > 2
  d.Open();
  EXPECT_EQ(d.Texts(0), (std::vector<std::string>{"1.9", "+0.5", "60"}));
  d.Buy(0);
  EXPECT_EQ(d.coins.coins, 1000);
}

TEST(UpgradeDialog, ShowFillsTheTabsAndEveryOpeningReplacesTheRows) {
  Dialog d;
  d.Open();
  EXPECT_TRUE(d.view->IsShown());
  EXPECT_EQ(d.view->PlayerButtonMessage()->GetText(), "WORKER");
  EXPECT_EQ(d.view->AssemblyButtonMessage()->GetText(), "BICYCLE LINE");
  EXPECT_EQ(GameUI::Kit::IconName(d.view->_productIcon), "icon_bicycle");
  UpgradeButtonView* first = d.Row(0);
  d.Open();
  EXPECT_NE(d.Row(0), first);
  EXPECT_EQ(d.view->PlayerUpgradePanelView()->UpgradeButtons().size(), 3u);
  d.Frame();  // the old rows are gone at the end of the frame
  EXPECT_EQ(d.view->PlayerUpgradePanelView()->Content()->Children().size(), 3u);
}

TEST(UpgradeDialog, TheTogglesBringATabToTheFrontAndCloseHidesTheDialogAndSilencesItsRows) {
  Dialog d;
  d.Open();
  std::vector<std::string> selected;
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
  d.coins.coins = 1000;
  d.Buy(0);  // a silenced row buys nothing
  EXPECT_EQ(d.coins.coins, 1000);
}

}  // namespace
