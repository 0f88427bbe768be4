/*
 * Checks that a purchase event on the bus makes the presenter ask for the popup of the matching
 * buy button. The fixture registers the bus and the player record before Initialize, then collects
 * each requested popup in shown, in the order of the purchases.
 */
#include "ui/game_ui_presenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace {

using namespace GameFramework;

class GameUIPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSystems::ResetForTests();
    Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
    GameSystems::Services()->Register<Events>(&bus);
    GameSystems::Services()->Register<PlayerData>(&player);
    // Held by pointer so that a test can destroy the presenter while the bus lives on.
    presenter = std::make_unique<GameUI::GameUIPresenter>();
    presenter->Initialize();
    presenter->OnNewProduction.Add([this](GameBuyButtons tag) { shown.push_back(tag); });
  }
  void Buy(const char* key) {
    GameEvents::AssembleLineBuy record;
    record.KeyName = key;
    bus.SetEvent(std::move(record));
  }
  Engine::World world;
  Events bus;
  PlayerData player;
  // Declared after the bus, so it is destroyed first and can still unsubscribe.
  std::unique_ptr<GameUI::GameUIPresenter> presenter;
  std::vector<GameBuyButtons> shown;
};

TEST_F(GameUIPresenterTest, ABoughtLineAsksForThePopupOfItsBuyButton) {
  Buy("Motocycle Assembly Line");
  Buy("OldCar Assembly Line");
  Buy("Bicycle Assembly Line");
  EXPECT_EQ(shown, (std::vector<GameBuyButtons>{GameBuyButtons::MotorcycleLine, GameBuyButtons::OldCarLine,
                                                GameBuyButtons::BicycleLine}));
}

TEST_F(GameUIPresenterTest, AKeyOfNoLineShowsNoPopup) {
  // Keys are compared by exact spelling: the line's key is "Motocycle", so this one matches
  // nothing.
  Buy("Motorcycle Assembly Line");
  Buy("");
  EXPECT_TRUE(shown.empty());
}

TEST_F(GameUIPresenterTest, InitialisedTwiceItStillShowsOnePopupPerPurchase) {
  // SetUp has already initialised it; a second subscription would make shown hold two entries.
  presenter->Initialize();
  Buy("Bicycle Assembly Line");
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(GameUIPresenterTest, AGonePresenterNoLongerListens) {
  presenter.reset();
  Buy("Bicycle Assembly Line");  // must not reach the destroyed presenter
  EXPECT_TRUE(shown.empty());
}

}  // namespace
