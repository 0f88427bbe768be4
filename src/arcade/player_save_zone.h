#pragma once
// Remembers the last production area the player walked into, to start there next time.
#include <cstdint>

#include "arcade/obstacle.h"
#include "framework/initializable_component.h"

namespace GameFramework {
class PlayerData;
}

namespace IdleArcadeFramework::Player {

enum class PlayerSaveZones : std::int32_t { Bicycle = 0, Motorcycle = 1, OldCar = 2 };

class PlayerSaveZone;

class IPlayerSaveZoneSensitive {
 public:
  virtual ~IPlayerSaveZoneSensitive() = default;
  virtual void EnterSaveZone(PlayerSaveZone* zone) = 0;
};

class PlayerSaveZone : public Obstacle<IPlayerSaveZoneSensitive> {
 public:
  PlayerSaveZones _zone = PlayerSaveZones::Bicycle;  ///< the area label
  Engine::Transform* _spawnPoint = nullptr;          ///< where the player will start; own object when unset

  PlayerSaveZones Zone() const { return _zone; }
  void ObstacleTouch(IPlayerSaveZoneSensitive* actor) override;
  void ObstacleExit(IPlayerSaveZoneSensitive*) override {}
  void SetPlayerData(GameFramework::PlayerData* record) { _playerData = record; }

 protected:
  void Start() override;

 private:
  GameFramework::PlayerData* _playerData = nullptr;
};

class PlayerSaveZoneSensor : public Engine::Component, public IPlayerSaveZoneSensitive, public GameFramework::IInitializableComponent {
 public:
  void EnterSaveZone(PlayerSaveZone*) override {}
  /// Puts the player at the stored start position, unless none was ever stored.
  void Initialize() override;
  void SetPlayerData(GameFramework::PlayerData* record) { _playerData = record; }

 private:
  GameFramework::PlayerData* _playerData = nullptr;
};

}  // namespace IdleArcadeFramework::Player
