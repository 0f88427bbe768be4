/*
 * Synthesizes short effects at construction and plays them when something happens in the game.
 * Triggers come from three sides: the event bus and button clicks, subscribed in the constructor;
 * signals of the level's objects, connected by AttachLevel; and belts, polled each frame by a
 * component placed on the worker. They all end in Play, which looks up the effect's id, places it
 * relative to the worker and hands it to the mixer. An effect that was not made keeps the id -1,
 * and Play ignores it.
 */
#include "feedback/game_sound.h"

#include <vector>

#include "arcade/actor_items_loader.h"
#include "arcade/game_items_type.h"
#include "arcade/portable_item.h"
#include "arcade/portable_item_unloaded_zone.h"
#include "factory/assemble_animation.h"
#include "factory/assembly_line_buld_machine.h"
#include "factory/conveyer_belt_mover.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "persistence/player_data.h"
#include "platform/audio/audio.h"
#include "platform/audio/sound_synth.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"

using GameFramework::GameEvents;
using Engine::Tone;
using Engine::Wave;

namespace {

// The recipes, one per effect, in GameSoundType order. Pitches sweep up for good news and down
// for bad; everything is short and soft (peaks of a quarter of full scale or less).
constexpr Tone kPickUp[] = {{Wave::Sine, 700, 1100, 0, 0.06f}};
constexpr Tone kDrop[] = {{Wave::Triangle, 420, 220, 0, 0.09f}, {Wave::Noise, 0, 0, 0, 0.03f, 0.001f, 0.3f}};
constexpr Tone kConveyorStart[] = {{Wave::Square, 90, 140, 0, 0.25f, 0.05f, 0.6f}, {Wave::Noise, 0, 0, 0, 0.25f, 0.05f, 0.3f}};
constexpr Tone kConveyorStop[] = {{Wave::Square, 140, 80, 0, 0.22f, 0.01f, 0.6f}, {Wave::Noise, 0, 0, 0, 0.2f, 0.01f, 0.3f}};
constexpr Tone kPaintPour[] = {{Wave::Noise, 0, 0, 0, 0.3f, 0.04f, 0.6f}, {Wave::Sine, 300, 180, 0, 0.3f, 0.04f, 0.5f}};
constexpr Tone kPartMounted[] = {{Wave::Square, 260, 200, 0, 0.05f}, {Wave::Noise, 0, 0, 0, 0.04f, 0.001f, 0.5f},
                                 {Wave::Square, 330, 260, 0.07f, 0.05f}};
constexpr Tone kNotes[] = {{Wave::Noise, 0, 0, 0, 0.05f, 0.002f, 0.6f}, {Wave::Sine, 900, 700, 0, 0.05f, 0.002f, 0.3f}};
constexpr Tone kCoins[] = {{Wave::Sine, 1320, 1320, 0, 0.08f}, {Wave::Sine, 1760, 1760, 0.05f, 0.12f}};
constexpr Tone kPaymentTick[] = {{Wave::Triangle, 1000, 900, 0, 0.03f, 0.001f}};
constexpr Tone kFanfare[] = {{Wave::Triangle, 523, 523, 0, 0.14f},  {Wave::Triangle, 659, 659, 0.12f, 0.14f},
                             {Wave::Triangle, 784, 784, 0.24f, 0.14f}, {Wave::Triangle, 1047, 1047, 0.36f, 0.4f},
                             {Wave::Sine, 523, 523, 0.36f, 0.4f, 0.005f, 0.5f}};
constexpr Tone kBreakdown[] = {{Wave::Square, 300, 90, 0, 0.35f, 0.005f, 0.7f}, {Wave::Noise, 0, 0, 0.05f, 0.2f, 0.005f, 0.5f}};
constexpr Tone kRepair[] = {{Wave::Square, 500, 480, 0, 0.04f}, {Wave::Square, 500, 480, 0.1f, 0.04f},
                            {Wave::Sine, 600, 900, 0.2f, 0.12f}};
constexpr Tone kStageDone[] = {{Wave::Sine, 659, 659, 0, 0.12f}, {Wave::Sine, 880, 880, 0.1f, 0.12f},
                               {Wave::Sine, 1319, 1319, 0.2f, 0.45f}, {Wave::Triangle, 659, 659, 0.2f, 0.45f, 0.005f, 0.4f}};
constexpr Tone kButtonTap[] = {{Wave::Sine, 900, 700, 0, 0.03f, 0.001f}};
constexpr Tone kPopupOpen[] = {{Wave::Sine, 500, 1000, 0, 0.1f}};

// Holds a pointer into one of the constant arrays above, so the tone count has to travel with it.
struct Effect {
  const Tone* tones;
  int count;
  float peak;
  Engine::SoundSettings settings;
};
// N is deduced from the array, so the count can't disagree with the recipe: kFanfare gives 5. The
// peak goes to the synthesis, while minInterval goes into the mixer settings, whose other values
// are the same for every effect.
template <std::size_t N> constexpr Effect Make(const Tone (&t)[N], float peak, double minInterval = 0.04) {
  return {t, static_cast<int>(N), peak, {1.0f, minInterval, 0.35, 0.75f, 0.3f}};
}
// The position in this table is the effect's GameSoundType value, because the constructor stores
// the id of entry i in _ids[i]. The assertion below checks the number of entries but not their
// order, so a new effect must be inserted at the same place in both lists.
const Effect kEffects[] = {
    Make(kPickUp, 0.18f, 0.05),       Make(kDrop, 0.2f, 0.05),          Make(kConveyorStart, 0.15f, 0.3),
    Make(kConveyorStop, 0.15f, 0.3),  Make(kPaintPour, 0.18f, 0.2),     Make(kPartMounted, 0.2f, 0.08),
    Make(kNotes, 0.15f, 0.05),        Make(kCoins, 0.2f, 0.06),         Make(kPaymentTick, 0.12f, 0.05),
    Make(kFanfare, 0.28f, 1.0),       Make(kBreakdown, 0.25f, 0.5),     Make(kRepair, 0.22f, 0.2),
    Make(kStageDone, 0.28f, 1.0),     Make(kButtonTap, 0.15f, 0.03),    Make(kPopupOpen, 0.2f, 0.2),
};
static_assert(std::size(kEffects) == static_cast<std::size_t>(GameSoundType::Count), "one recipe per effect");

/// Hears the level's belts start and stop: a belt has no notice of its own, so its state is
/// compared once a frame (a handful of belts, no allocation).
class ConveyorSoundWatch final : public Engine::Component {
 public:
  explicit ConveyorSoundWatch(GameSound* sound) : _sound(sound) {}
  // The belt's present state is taken as already known, so a belt that is running when the level
  // is attached gives no start sound. Once kRoom belts are held, further ones are not watched.
  void Watch(ConveyerBeltMover* belt) {
    if (_count < kRoom) _belts[_count++] = {belt, belt->IsMoving()};
  }

 protected:
  void Update() override {
    for (int i = 0; i < _count; ++i) {
      Belt& b = _belts[i];
      // The belt may have been destroyed since it was added; its entry then stays in the array and
      // is passed over.
      ConveyerBeltMover* belt = b.belt.Get();
      if (!belt) continue;
      const bool moving = belt->IsMoving();
      // Sounds on a change of state, not on the state itself: a belt that moves for 100 frames and
      // then halts gives one start and one stop.
      if (moving != b.moving)
        _sound->Play(moving ? GameSoundType::ConveyorStart : GameSoundType::ConveyorStop, &belt->GetTransform());
      b.moving = moving;
    }
  }

 private:
  static constexpr int kRoom = 8;
  struct Belt {
    Engine::ObjectRef<ConveyerBeltMover> belt;
    bool moving = false;
  };
  // Not owned; Update plays through it without a check.
  GameSound* _sound;
  std::array<Belt, kRoom> _belts{};
  int _count = 0;
};

// Tells paint from other items, so that unloading it pours instead of drops.
bool IsPaint(IdleArcadeFramework::GameItemsType t) {
  using IdleArcadeFramework::GameItemsType;
  return t == GameItemsType::PaintBicycle || t == GameItemsType::PaintMotorcycle || t == GameItemsType::PaintOldCar;
}
}  // namespace

GameSound::GameSound(Engine::Audio* audio) : _audio(audio) {
  // Set before any sound is made, since -1 is what SoundId reports for an effect that does not
  // exist and what Play tests for.
  _ids.fill(-1);
  if (_audio && _audio->WantsSounds())
    for (std::size_t i = 0; i < std::size(kEffects); ++i) {
      const Effect& e = kEffects[i];
      _ids[i] = _audio->AddSound(Engine::Synthesize({e.tones, e.count, e.peak}, Engine::Audio::kSampleRate,
                                                    static_cast<std::uint32_t>(i + 1)),
                                 e.settings);
    }
  if (auto* services = GameFramework::GameSystems::Services()) _events = services->Resolve<GameFramework::Events>();
  // Without a bus the taps and the level's sounds still work, as they don't pass through it.
  if (_events) {
    _events->Subscribe<GameEvents::UnloadItem>(this, &GameSound::OnUnloadItem);
    _events->Subscribe<GameEvents::CollectMoney>(this, &GameSound::OnCollectMoney);
    _events->Subscribe<GameEvents::AssembleLineBuy>(this, &GameSound::OnLineBuy);
    _events->Subscribe<GameEvents::StageProgressDone>(this, &GameSound::OnStageDone);
    _events->Subscribe<GameEvents::ButtonBuyOpen>(this, &GameSound::OnButtonOpen);
  }
  // The click signal is shared by all buttons and not tied to this object, so the id is kept for
  // the destructor to remove the handler.
  _tap = Engine::Button::OnAnyClick().Add([this] { Play(GameSoundType::ButtonTap); }, this);
}

GameSound::~GameSound() {
  Engine::Button::OnAnyClick().Remove(_tap);
  // The player may have gone first; its signal's life is tested before the pointer is used.
  if (_player && !_playerLife.expired()) _player->OnCoinsChanged.RemoveKey(this);
  if (!_events) return;
  _events->Unsubscribe<GameEvents::UnloadItem>(this, &GameSound::OnUnloadItem);
  _events->Unsubscribe<GameEvents::CollectMoney>(this, &GameSound::OnCollectMoney);
  _events->Unsubscribe<GameEvents::AssembleLineBuy>(this, &GameSound::OnLineBuy);
  _events->Unsubscribe<GameEvents::StageProgressDone>(this, &GameSound::OnStageDone);
  _events->Unsubscribe<GameEvents::ButtonBuyOpen>(this, &GameSound::OnButtonOpen);
}

void GameSound::AttachLevel(Engine::World& world, Engine::GameObject* worker, GameFramework::PlayerData* player) {
  // Set first, as Play measures distances from this object; a later call moves the listener to the
  // new worker.
  _listener = worker;
  // The level's components go with the level, and their signals with them.
  if (worker)
    if (auto* loader = worker->GetComponentInChildren<IdleArcadeFramework::ILoadedStateEvents>(true))
      loader->OnLoaded().Add([this] { Play(GameSoundType::PickUp); }, this);
  std::vector<AssembleAnimation*> arms;
  world.FindObjectsOfType(arms, true);
  for (AssembleAnimation* arm : arms) {
    // The handler keeps a checked reference to the object instead of the bare arm pointer, so
    // nothing is played for an object that has gone.
    Engine::ObjectRef<Engine::GameObject> at = arm->GetGameObject();
    arm->OnPutPart.Add([this, at] { if (at) Play(GameSoundType::PartMounted, &at->GetTransform()); }, this);
  }
  std::vector<AssemblyLineBuldMachine*> machines;
  world.FindObjectsOfType(machines, true);
  for (AssemblyLineBuldMachine* m : machines) {
    Engine::ObjectRef<Engine::GameObject> at = m->GetGameObject();
    m->OnMachineBreak.Add([this, at] { if (at) Play(GameSoundType::Breakdown, &at->GetTransform()); }, this);
    m->OnMachineFix.Add([this, at] { if (at) Play(GameSoundType::Repair, &at->GetTransform()); }, this);
  }
  // Only where the sounds can be heard: a silent game adds nothing to the level.
  if (worker && SoundId(GameSoundType::ConveyorStart) >= 0) {
    std::vector<ConveyerBeltMover*> belts;
    world.FindObjectsOfType(belts, true);
    // The constructor goes through all the effects or none, so the start sound's id answers for
    // the stop sound too. The watch sits on the worker and goes with it.
    auto* watch = worker->AddComponent<ConveyorSoundWatch>(this);
    for (ConveyerBeltMover* belt : belts) watch->Watch(belt);
  }
  // Leaves the earlier player before taking the new one, so attaching the same player again does
  // not tick twice per payment.
  if (_player && !_playerLife.expired()) _player->OnCoinsChanged.RemoveKey(this);
  _player = player;
  if (_player) {
    _playerLife = _player->OnCoinsChanged.Life();
    // The balance at attach is the first value to compare with. From 100, a change to 95 ticks; a
    // rise to 120 is silent but becomes the new reference, so 115 ticks again.
    _lastCoins = _player->Coins();
    // Coins going out a little at a time are a ground button taking its instalments.
    _player->OnCoinsChanged.Add(
        [this](int coins) {
          if (coins < _lastCoins) Play(GameSoundType::PaymentTick);
          _lastCoins = coins;
        },
        this);
  }
}

void GameSound::Play(GameSoundType type, const Engine::Transform* at) {
  const int id = SoundId(type);
  if (id < 0 || !_audio) return;
  Engine::Placement p;
  // With no place given or no listener, the placement keeps its default values.
  if (at && _listener) p = Engine::PlaceSound(at->Position(), _listener->GetTransform().Position());
  // Too quiet to hear: dropped here, before it reaches the mixer.
  if (p.volume <= 0) return;
  Engine::World* world = Engine::World::CurrentOrNull();
  _audio->Play(id, p.volume, p.pan, world ? world->TimeSinceStart() : 0.0);
}

void GameSound::OnUnloadItem(const GameFramework::EventPtr& e) {
  const auto* record = GameFramework::As<GameEvents::UnloadItem>(e);
  // A missing record or zone leaves the sound unplaced, and a missing item counts as an ordinary
  // drop, so an unload is still answered.
  const Engine::Transform* at = record && record->UnloadedZone ? &record->UnloadedZone->GetTransform() : nullptr;
  const bool paint = record && record->Item && IsPaint(record->Item->ItemType());
  Play(paint ? GameSoundType::PaintPour : GameSoundType::DropIntoBunker, at);
}

void GameSound::OnCollectMoney(const GameFramework::EventPtr&) { Play(GameSoundType::CoinsCollected); }
void GameSound::OnLineBuy(const GameFramework::EventPtr&) { Play(GameSoundType::PurchaseFanfare); }
void GameSound::OnStageDone(const GameFramework::EventPtr&) { Play(GameSoundType::StageDone); }
void GameSound::OnButtonOpen(const GameFramework::EventPtr&) { Play(GameSoundType::PopupOpen); }
