// The game's sounds in the real level, heard through SDL's disk audio driver (a real device that
// writes to a file): walking onto a stock pad plays the pick-up near the worker, a bought line
// plays its fanfare, the muted setting silences everything. Skipped where SDL has no disk driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "clients/cliets_shop_payment.h"
#include "factory/conveyer_belt_mover.h"
#include "feedback/game_sound.h"
#include "framework/game_systems.h"
#include "level/level_driver.h"
#include "platform/audio/audio.h"
#include "ui/player_settings.h"

namespace {

class SoundLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "1000", 1);  // the device hardly takes output: voices stay to be seen
    audio = std::make_unique<Engine::Audio>();
    if (!audio->OpenDevice()) GTEST_SKIP() << "SDL has no disk audio driver here";
    Engine::Audio::SetCurrent(audio.get());
  }
  void TearDown() override {
    game.reset();
    Engine::Audio::SetCurrent(nullptr);
    audio.reset();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
  /// The effects heard in `seconds` of play (checked every frame).
  std::set<int> Heard(double seconds, const std::function<void()>& play = {}) {
    std::set<int> heard;
    const double end = game->world->TimeSinceStart() + seconds;
    if (play) play();
    while (game->world->TimeSinceStart() < end) {
      game->world->Step(LevelDriver::kFrame);
      for (int i = 0; i < audio->Mixer().MaxVoices(); ++i)
        if (audio->Mixer().VoiceSound(i) >= 0) heard.insert(audio->Mixer().VoiceSound(i));
    }
    return heard;
  }
  int Id(GameSoundType t) { return GameFramework::GameSystems::Services()->Resolve<GameSound>()->SoundId(t); }
  std::unique_ptr<Engine::Audio> audio;
  std::unique_ptr<LevelDriver::Game> game;
};

TEST_F(SoundLevel, APurchasePlaysTheFanfareAndThePadThePickUp) {
  game = std::make_unique<LevelDriver::Game>(6);
  ASSERT_TRUE(game->ok) << game->error;
  std::set<int> heard = Heard(0.5, [&] { game->BuyLine(0); });
  EXPECT_TRUE(heard.count(Id(GameSoundType::PurchaseFanfare)));
  game->Step(8);
  const LevelDriver::Feed feed = LevelDriver::FindFeed(game->factory->Line(0), "PaintBicycle");
  ASSERT_TRUE(feed);
  ASSERT_TRUE(game->WalkTo(feed.pad->GetTransform().Position()));
  audio->Mixer().SetMuted(true);  // what played on the way is not what we listen for
  audio->Mixer().SetMuted(false);
  heard = Heard(3);
  EXPECT_TRUE(heard.count(Id(GameSoundType::PickUp))) << game->loader->Count();
}

TEST_F(SoundLevel, ABeltStartingIsHeardBesideItAndNotAcrossTheHall) {
  for (bool beside : {false, true}) {
    game.reset();
    game = std::make_unique<LevelDriver::Game>(6);
    ASSERT_TRUE(game->ok) << game->error;
    auto* belt = game->factory->Line(0)->GetGameObject()->GetComponentInChildren<ConveyerBeltMover>(true);
    ASSERT_NE(belt, nullptr);
    if (beside) game->WalkTo(belt->GetTransform().Position() + glm::vec3(2.5f, 0, 0), 1.0f);
    const std::set<int> heard = Heard(8, [&] { game->BuyLine(0); });
    EXPECT_EQ(heard.count(Id(GameSoundType::ConveyorStart)), beside ? 1u : 0u) << beside;
  }
}

TEST_F(SoundLevel, ANoteLandingOnAShopsPileIsHeard) {
  game = std::make_unique<LevelDriver::Game>(6);
  ASSERT_TRUE(game->ok) << game->error;
  game->BuyLine(0);
  game->Step(3);
  auto* pile = game->factory->Line(0)->GetGameObject()->GetComponentInChildren<ClietsShopPayment>(true);
  ASSERT_NE(pile, nullptr);
  // Heard from the worker's start, some 15 m from the bicycle shop.
  audio->Mixer().SetMuted(true);  // what played on the way is not what we listen for
  audio->Mixer().SetMuted(false);
  // A client's payment puts a note on the pile; it is heard when it lands.
  const std::set<int> heard = Heard(2.0, [&] { ASSERT_NE(pile->PutMoney(pile->GetGameObject()), nullptr); });
  EXPECT_TRUE(heard.count(Id(GameSoundType::NotesLanding)));
}

TEST_F(SoundLevel, TheSoundSettingOffSilencesTheGame) {
  game = std::make_unique<LevelDriver::Game>(6);
  ASSERT_TRUE(game->ok) << game->error;
  GameFramework::GameSystems::Services()->Resolve<GameUI::PlayerSettings>()->SetSoundEnabled(false);
  EXPECT_TRUE(Heard(2, [&] { game->BuyLine(0); }).empty());
  GameFramework::GameSystems::Services()->Resolve<GameUI::PlayerSettings>()->SetSoundEnabled(true);
  EXPECT_FALSE(Heard(2, [&] { game->BuyLine(1); }).empty());
}

}  // namespace
