// The hire dialog: the offer it shows, the greyed hire button, hiring with the coins at hand,
// and refusing.
#include <gtest/gtest.h>

#include "../arcade/arcade_test_support.h"
#include "helpers/helper_hire_dialog_presenter.h"
#include "helpers/hire_helper_dialog_view.h"
#include "helpers/npc_helper.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace {

using ArcadeTest::Build;

// The hire time is cut down to whole minutes, not rounded: 119.9 s is just short of two minutes
// and reads 1, and 1 s reads 0. The word "minutes" stays plural even for 1.
TEST(HireDialog, TextsReadThePriceAndTheWholeMinutesOfTheHire) {
  struct Case {
    float seconds;
    const char* text;
  };
  const Case cases[] = {{90, "Hire for 1 minutes"}, {180, "Hire for 3 minutes"}, {1, "Hire for 0 minutes"},
                        {119.9f, "Hire for 1 minutes"}, {3600, "Hire for 60 minutes"}};
  char buffer[48];
  for (const Case& c : cases) EXPECT_EQ(HireHelperDialogView::DurationText(c.seconds, buffer), c.text) << c.seconds;
  char price[32];
  EXPECT_EQ(HireHelperDialogView::PriceText(200, price), "$200");
}

// The world is declared first, so it is built before the pointers into it are filled and destroyed
// after the other members. Each test declares its presenter after this struct, so the presenter
// goes first, while the view, the helper and the player it was given still exist.
struct Dialog {
  Engine::World world;
  GameFramework::PlayerData player;
  HireHelperDialogView* view = nullptr;
  NPCHelper* helper = nullptr;
  Engine::GameObject* pad = nullptr;
  Dialog() {
    Build b(world);
    auto* canvas = Engine::GameObject::Create("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    view = BuildHireHelperDialog(&canvas->GetTransform());
    pad = Engine::GameObject::Create("HirePad");
    helper = Engine::GameObject::Create("Helper", &pad->GetTransform())->AddComponent<NPCHelper>();
    helper->_myName = "Helper";
    helper->_price = 200;
    helper->_hireDuration = 180;
    helper->_parent = pad;
  }
  // Reads the price and duration from the helper at the moment of the call, here 200 coins and 180
  // seconds, so a test that changes the helper must do so before asking for the offer.
  HelperHirePresenterModel Offer() const { return {helper->Price(), helper->HireDuration(), helper}; }
};

TEST(HireDialog, ShortCoinsShowThePriceWithTheHireButtonGreyedAndAPressHiresNothing) {
  Dialog d;
  d.player.SetCoins(150);
  HelperHireDialogPresenter presenter(d.view, d.Offer(), &d.player);
  presenter.Show();
  ArcadeTest::Frames(d.world, 1);
  EXPECT_TRUE(d.view->IsShown());
  EXPECT_EQ(d.view->_hirePriceView->GetText(), "$200");
  EXPECT_EQ(d.view->_duration->GetText(), "Hire for 3 minutes");
  EXPECT_FALSE(presenter.DialogModel().HelperHireButtonIsInteractable);
  EXPECT_FALSE(d.view->_hireButton->IsInteractable());
  // Raising the view's event directly goes around the greyed button, so the refusal has to come
  // from whoever listens to the event: 150 coins do not cover 200, and nothing may be taken.
  d.view->OnHire.Invoke();  // a press that reaches it anyway
  EXPECT_EQ(d.player.Coins(), 150);
  EXPECT_FALSE(d.helper->IsHired());
  EXPECT_TRUE(d.view->IsShown());
  // A sale while it shows: the button lights up.
  d.player.SetCoins(260);
  // Neither Show nor a frame runs between the new coins and this check, so the change of coins
  // itself must refresh the open dialog.
  EXPECT_TRUE(d.view->_hireButton->IsInteractable());
}

TEST(HireDialog, HiringWithExactlyThePriceLeavesNoCoinsStartsTheHelperAndClosesTheDialog) {
  Dialog d;
  // The boundary case: coins equal to the price are enough, and 200 - 200 leaves exactly 0.
  d.player.SetCoins(200);
  HelperHireDialogPresenter presenter(d.view, d.Offer(), &d.player);
  presenter.Show();
  ArcadeTest::Frames(d.world, 1);
  ASSERT_TRUE(d.view->_hireButton->IsInteractable());
  // Goes through the button's own click this time, which also covers the link from the button to
  // the view's hire event.
  d.view->_hireButton->OnClick.Invoke();
  EXPECT_EQ(d.player.Coins(), 0);
  EXPECT_TRUE(d.helper->IsHired());
  EXPECT_TRUE(d.player.IsHelperPurchased("Helper"));
  EXPECT_FALSE(d.view->IsShown());
  EXPECT_FALSE(presenter.IsOpen()) << "its close reached the presenter";
  // The name is listed once, however often the hire is asked for.
  d.player.PurchaseHelper("Helper");
  EXPECT_EQ(d.player.PurchasedHelpers.size(), 1u);
  // The dialog is closed by now, and a late hire event must not charge a second time and take the
  // coins below 0.
  d.view->OnHire.Invoke();
  EXPECT_EQ(d.player.Coins(), 0);
}

TEST(HireDialog, RefusingClosesTheDialogAndHiresNothing) {
  Dialog d;
  // More than the price of 200, so a hire could have gone through and the unchanged 500 comes from
  // the refusal, not from short coins.
  d.player.SetCoins(500);
  HelperHireDialogPresenter presenter(d.view, d.Offer(), &d.player);
  presenter.Show();
  ArcadeTest::Frames(d.world, 1);
  int refused = 0;
  d.view->OnRefuse.Add([&] { ++refused; });
  d.view->_refuseButton->OnClick.Invoke();
  EXPECT_EQ(refused, 1);
  EXPECT_FALSE(d.view->IsShown());
  EXPECT_EQ(d.player.Coins(), 500);
  EXPECT_FALSE(d.helper->IsHired());
  EXPECT_FALSE(presenter.IsOpen());
}

}  // namespace
