#include "arcade/player_dialog_sensor.h"

#include <gtest/gtest.h>

#include <vector>

#include "arcade/ground_button.h"
#include "arcade_test_support.h"

using namespace IdleArcadeFramework;
using namespace ArcadeTest;

namespace {
/// What an upgrade button stands for.
struct Offer : Engine::Component {};
using OfferButton = GroundButton<Offer>;

/// The HUD presenter as this sensor's layer sees it.
class IOfferDialogs {
 public:
  virtual ~IOfferDialogs() = default;
  virtual void OpenOfferDialog(Offer* offer) = 0;
};

/// Stands in for the HUD: one dialog, open until its close button is pressed.
struct Hud : IOfferDialogs {
  std::vector<Offer*> opened;
  Offer* showing = nullptr;
  void OpenOfferDialog(Offer* offer) override {
    opened.push_back(offer);
    showing = offer;
  }
  void PressClose() { showing = nullptr; }
};

/// A dialog sensor as the upgrade and hire sensors are written.
struct OfferSensor : PlayerDialogSensor<OfferButton, IOfferDialogs>, IGroundButtonSensitive<Offer> {
  void EnterObstacle(OfferButton* button) override { _sensorFilter->Enter(button); }
  void ExitObstacle(OfferButton* button) override { _sensorFilter->Exit(button); }
  void OpenUpgradeDialog(OfferButton* button) override {
    if (_uiPresenter && button) _uiPresenter->OpenOfferDialog(button->Controller());
  }
};

constexpr glm::vec3 kButtonAt{5, 0, 5};

struct DialogScene {
  explicit DialogScene(bool withHud = true) {
    GameFramework::GameSystems::ResetForTests();  // a new world claims its own
    {
      Build b(world);
      Engine::GameObject::Create("Systems")->AddComponent<GameFramework::GameSystems>();
      if (withHud) GameFramework::GameSystems::SceneServices()->Register<IOfferDialogs>(&hud);
      auto* go = Engine::GameObject::Create("UpgradeButton");
      go->GetTransform().SetPosition(kButtonAt);
      offer = go->AddComponent<Offer>();
      button = go->AddComponent<OfferButton>();
      button->_controller = offer;
      button->_triggerDistance = 1.3f;
      worker = Engine::GameObject::Create("Worker");
      velocity = worker->AddComponent<FakeVelocity>();
      sensor = worker->AddComponent<OfferSensor>();
    }
    sensor->Initialize();  // the level start initializes the player's components
  }
  /// The worker walks (speed 3) onto the button's volume and on to its centre, then stops.
  void WalkOnAndStop() {
    velocity->speed = 3;
    worker->GetTransform().SetPosition(kButtonAt + glm::vec3(1.0f, 0, 0));
    button->VolumeEnter(worker, &volume);
    Frames(world, 10);
    worker->GetTransform().SetPosition(kButtonAt);
    velocity->speed = 0;
  }
  /// The worker walks off, out of the button's radius.
  void WalkAway() {
    velocity->speed = 3;
    worker->GetTransform().SetPosition(kButtonAt + glm::vec3(4.0f, 0, 0));
    Seconds(world, 0.5);
    velocity->speed = 0;
  }
  Engine::World world;
  Hud hud;
  Offer* offer = nullptr;
  OfferButton* button = nullptr;
  Engine::GameObject* worker = nullptr;
  FakeVelocity* velocity = nullptr;
  OfferSensor* sensor = nullptr;
  int volume = 0;  // stands for the worker's collider
};
}  // namespace

TEST(PlayerDialogSensor, OpensItsDialogOnceTheWorkerStandsStillOnTheButton) {
  DialogScene s;
  ASSERT_EQ(s.sensor->UIPresenter(), &s.hud);  // found in the scene registry
  s.velocity->speed = 3;
  s.worker->GetTransform().SetPosition(kButtonAt);
  s.button->VolumeEnter(s.worker, &s.volume);
  Seconds(s.world, 0.5);
  EXPECT_TRUE(s.hud.opened.empty());  // walking across opens nothing
  s.velocity->speed = 0;
  Frames(s.world, 2);
  EXPECT_EQ(s.hud.opened, std::vector<Offer*>{s.offer});
  EXPECT_EQ(s.hud.showing, s.offer);
  Seconds(s.world, 2);  // standing on does not open it again
  EXPECT_EQ(s.hud.opened.size(), 1u);
}

TEST(PlayerDialogSensor, LeavingTheButtonLeavesTheDialogOpenAndComingBackOpensItAgain) {
  DialogScene s;
  s.WalkOnAndStop();
  Frames(s.world, 2);
  ASSERT_EQ(s.hud.opened.size(), 1u);
  s.WalkAway();
  EXPECT_EQ(s.button->TargetsCount(), 0);  // the button let the worker go
  EXPECT_EQ(s.hud.showing, s.offer);       // only the dialog's close button closes it
  s.hud.PressClose();
  Seconds(s.world, 1);
  EXPECT_EQ(s.hud.opened.size(), 1u);
  s.WalkOnAndStop();
  Frames(s.world, 2);
  EXPECT_EQ(s.hud.opened.size(), 2u);
  EXPECT_EQ(s.hud.showing, s.offer);
}

TEST(PlayerDialogSensor, ShufflingOnTheButtonDoesNotReopenTheDialog) {
  DialogScene s;
  s.WalkOnAndStop();
  Seconds(s.world, 0.3);  // past the 0.1 s hold: the touch is now active until the worker walks off
  ASSERT_EQ(s.hud.opened.size(), 1u);
  s.hud.PressClose();
  for (int i = 0; i < 5; ++i) {  // steps shorter than the 0.3 s that end a touch
    s.velocity->speed = 2;
    Seconds(s.world, 0.2);
    s.velocity->speed = 0;
    Seconds(s.world, 0.3);
  }
  EXPECT_EQ(s.hud.opened.size(), 1u);
  EXPECT_EQ(s.hud.showing, nullptr);
}

TEST(PlayerDialogSensor, WithoutAPresenterInTheSceneATouchOpensNothing) {
  DialogScene s(false);
  EXPECT_EQ(s.sensor->UIPresenter(), nullptr);
  s.WalkOnAndStop();
  Seconds(s.world, 1);
  EXPECT_TRUE(s.hud.opened.empty());
}
