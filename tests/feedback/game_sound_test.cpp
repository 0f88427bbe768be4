/*
 * Checks that game events and button clicks start the right sound effects, that muting silences
 * them and that playing does not allocate. The fixture opens SDL's disk driver, so the whole audio
 * path runs without a sound card, and reads the mixer's voices to learn what was started.
 * GameSound needs the bus registered and the device opened before it is built.
 */
#include "feedback/game_sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "support/allocation_counter.h"

namespace {

using namespace GameFramework;

/// Sound through SDL's disk driver: a real device that writes its output to a file.
class GameSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSystems::ResetForTests();
    Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
    GameSystems::Services()->Register<Events>(&bus);
    // SDL reads these variables when audio is opened, so they must be set before OpenDevice.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "1000", 1);  // the driver's thread waits a second per buffer: nothing moves meanwhile
    if (!audio.OpenDevice()) GTEST_SKIP() << "SDL has no disk audio driver here";
    sound = std::make_unique<GameSound>(&audio);
  }
  void TearDown() override {
    // After a skipped SetUp the pointer is still null and this does nothing; googletest runs
    // TearDown in that case too.
    sound.reset();
    // The environment belongs to the whole process, so the settings would otherwise reach later
    // tests.
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
  /// The effects now playing, in voice order.
  std::vector<int> Playing() {
    std::vector<int> ids;
    // A negative sound id marks a voice with nothing to play, so such voices are left out.
    for (int i = 0; i < audio.Mixer().MaxVoices(); ++i)
      if (audio.Mixer().VoiceSound(i) >= 0) ids.push_back(audio.Mixer().VoiceSound(i));
    return ids;
  }
  Events bus;
  Engine::World world;
  Engine::Audio audio;
  std::unique_ptr<GameSound> sound;
};

TEST_F(GameSoundTest, EveryEffectIsMadeAtBootWhereItCanBeHeard) {
  for (int i = 0; i < static_cast<int>(GameSoundType::Count); ++i)
    EXPECT_GE(sound->SoundId(static_cast<GameSoundType>(i)), 0) << i;
  // Together with the loop above this means one sound per enum value and no extras.
  EXPECT_EQ(audio.Mixer().SoundCount(), static_cast<int>(GameSoundType::Count));
}

TEST_F(GameSoundTest, GameEventsPlayTheirEffects) {
  const std::pair<GameSoundType, std::function<void()>> cases[] = {
      {GameSoundType::DropIntoBunker, [&] { bus.SetEvent(GameEvents::UnloadItem{}); }},
      {GameSoundType::CoinsCollected, [&] { bus.SetEvent(GameEvents::CollectMoney{}); }},
      {GameSoundType::PurchaseFanfare, [&] { bus.SetEvent(GameEvents::AssembleLineBuy{}); }},
      {GameSoundType::StageDone, [&] { bus.SetEvent(GameEvents::StageProgressDone{}); }},
      {GameSoundType::PopupOpen, [&] { bus.SetEvent(GameEvents::ButtonBuyOpen{}); }},
      {GameSoundType::ButtonTap, [&] { Engine::Button::OnAnyClick().Invoke(); }},
  };
  // The list must hold exactly one id, so an effect that starts twice or brings a second one along
  // fails as well.
  for (const auto& [type, post] : cases) {
    audio.Mixer().SetMuted(true);  // stops every voice
    audio.Mixer().SetMuted(false);
    post();
    EXPECT_EQ(Playing(), std::vector<int>{sound->SoundId(type)}) << static_cast<int>(type);
  }
}

TEST_F(GameSoundTest, AMutedGamePlaysNothing) {
  audio.SetMuted(true);
  bus.SetEvent(GameEvents::AssembleLineBuy{});
  EXPECT_TRUE(Playing().empty());
  audio.SetMuted(false);
  world.Step(2.0);  // past the fanfare's rate limit
  bus.SetEvent(GameEvents::AssembleLineBuy{});
  EXPECT_EQ(Playing().size(), 1u);
}

TEST_F(GameSoundTest, PlayingAnEffectAllocatesNothing) {
  // One play before counting starts keeps this effect's first-use work out of the measurement.
  sound->Play(GameSoundType::PickUp);
  long before = AllocationCounter::count;
  AllocationCounter::counting = true;
  for (int i = 0; i < 100; ++i) {
    // Stepping lies inside the counted stretch, so the frame itself must not allocate either.
    world.Step(1.0 / 60);
    sound->Play(GameSoundType::PickUp);
    sound->Play(GameSoundType::CoinsCollected);
  }
  // Counting stops before the expectations, which may allocate on their own.
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::count - before, 0);
  // Guards against passing merely because nothing was played.
  EXPECT_FALSE(Playing().empty());
}

}  // namespace
