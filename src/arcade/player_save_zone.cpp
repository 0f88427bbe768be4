/*
 * Stores a start position when an actor touches a zone, and moves the player there when the sensor
 * is initialised. Both sides use the same player record, either handed in beforehand or resolved
 * from the services.
 */
#include "arcade/player_save_zone.h"

#include <glm/gtx/norm.hpp>

#include "framework/game_systems.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"

namespace IdleArcadeFramework::Player {

namespace {
GameFramework::PlayerData* ResolvePlayerRecord() {
  auto* services = GameFramework::GameSystems::Services();
  return services ? services->Resolve<GameFramework::PlayerData>() : nullptr;
}
}  // namespace

void PlayerSaveZone::Start() {
  if (!_playerData) _playerData = ResolvePlayerRecord();
}

void PlayerSaveZone::ObstacleTouch(IPlayerSaveZoneSensitive* actor) {
  actor->EnterSaveZone(this);
  // Tries again in case the services were not there yet at Start.
  if (!_playerData) _playerData = ResolvePlayerRecord();
  if (!_playerData) return;
  const Engine::Transform& spawn = _spawnPoint ? *_spawnPoint : GetTransform();
  _playerData->UpdatePlayerStartPosition(spawn.Position());
}

void PlayerSaveZoneSensor::Initialize() {
  if (!_playerData) _playerData = ResolvePlayerRecord();
  if (!_playerData) return;
  const glm::vec3 p = _playerData->PlayerStartPosition;
  // Positions within about 0.00001 units of the origin count as never stored, so the player stays
  // where the level put it.
  if (glm::length2(p) >= 9.9999994e-11f) GetGameObject()->GetTransform().SetPosition(p);
}

}  // namespace IdleArcadeFramework::Player
