#pragma once
// The game's sound effects and when they play. The effects are made at boot from the recipes
// in game_sound.cpp (only where they can be heard: no device, no synthesis) and played on game
// events, each placed by its distance from the worker:
//   item dropped into a bunker (paint poured into a tank), coins collected, a line bought (the
//   purchase fanfare), a stage done, a buy button appearing (a pop), a button tapped, and, once
//   a level is attached, an item picked up, a part mounted, a belt starting and stopping, a
//   station breaking down and being repaired, and payment ticks while coins are paid out.
// The mixer's limits keep quick repeats soft; the sound setting mutes everything.
#include <array>

#include "framework/events.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace Engine {
class Audio;
class GameObject;
class Transform;
class World;
}  // namespace Engine
namespace GameFramework {
class Events;
class PlayerData;
}  // namespace GameFramework

enum class GameSoundType {
  PickUp, DropIntoBunker, ConveyorStart, ConveyorStop, PaintPour, PartMounted, NotesLanding, CoinsCollected,
  PaymentTick, PurchaseFanfare, Breakdown, Repair, StageDone, ButtonTap, PopupOpen, Count
};

class GameSound {
 public:
  /// Makes the effects on `audio` (not owned) when it has a device, resolves the bus from the
  /// global registry and subscribes.
  explicit GameSound(Engine::Audio* audio);
  ~GameSound();
  GameSound(const GameSound&) = delete;
  GameSound& operator=(const GameSound&) = delete;

  /// Listens to the level's worker, machines and the player's coins; the worker is the listener.
  void AttachLevel(Engine::World& world, Engine::GameObject* worker, GameFramework::PlayerData* player);
  /// Plays `type` heard from `at` (the listener's position when null).
  void Play(GameSoundType type, const Engine::Transform* at = nullptr);
  /// The sound id of each effect in the audio's mixer, -1 when not made.
  int SoundId(GameSoundType type) const { return _ids[static_cast<int>(type)]; }

 private:
  void OnUnloadItem(const GameFramework::EventPtr& e);
  void OnCollectMoney(const GameFramework::EventPtr& e);
  void OnLineBuy(const GameFramework::EventPtr& e);
  void OnStageDone(const GameFramework::EventPtr& e);
  void OnButtonOpen(const GameFramework::EventPtr& e);

  Engine::Audio* _audio;
  GameFramework::Events* _events = nullptr;
  std::array<int, static_cast<int>(GameSoundType::Count)> _ids;
  Engine::ObjectRef<Engine::GameObject> _listener;
  GameFramework::PlayerData* _player = nullptr;
  std::weak_ptr<const void> _playerLife;
  int _lastCoins = 0;
  Engine::SubscriptionId _tap = 0;
};
