/*
 * Passes level initialisation on to the player, if one is set.
 */
#include "framework/level_base.h"

#include "framework/initializable_player.h"

namespace GameFramework {

void LevelBase::Initialize() {
  if (_player) _player->Initialize();
}

}  // namespace GameFramework
