#pragma once
#include "platform/core/component.h"

namespace GameFramework {

class InitializablePlayer;

/// Base of a level: owns the reference to the level's player.
class LevelBase : public Engine::Component {
 public:
  explicit LevelBase(InitializablePlayer* player = nullptr) : _player(player) {}
  InitializablePlayer* Player() const { return _player; }
  void SetPlayer(InitializablePlayer* player) { _player = player; }
  /// Initialises the player's components.
  virtual void Initialize();

 protected:
  InitializablePlayer* _player;
};

}  // namespace GameFramework
