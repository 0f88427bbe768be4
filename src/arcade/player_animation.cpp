/*
 * Forwards stack events and walking speed to the animator. The event handlers live from OnEnable
 * to OnDisable, keyed by this component, while SetMoveSpeed is called from outside and remembers
 * the last value sent.
 */
#include "arcade/player_animation.h"

#include <algorithm>

#include "arcade/engine_links.h"
#include "platform/core/game_object.h"

namespace IdleArcadeFramework::Player {

void PlayerAnimation::OnEnable() {
  _loadedStateEvents = GetComponent<ILoadedStateEvents>();
  if (!_loadedStateEvents) return;
  _loadedStateEvents->OnLoaded().Add([this] { PlayerLoaded(); }, this);
  _loadedStateEvents->OnUnloadedAll().Add([this] { PlayerUnloaded(); }, this);
}

void PlayerAnimation::OnDisable() {
  if (!_loadedStateEvents) return;
  // Without the removal, the handlers would keep calling a disabled component, and enabling it
  // again would add a second pair.
  _loadedStateEvents->OnLoaded().RemoveKey(this);
  _loadedStateEvents->OnUnloadedAll().RemoveKey(this);
}

void PlayerAnimation::PlayerLoaded() { EngineLinks::SetAnimatorBool(_animator, LoadedTag, true); }
void PlayerAnimation::PlayerUnloaded() { EngineLinks::SetAnimatorBool(_animator, LoadedTag, false); }

void PlayerAnimation::SetMoveSpeed(float speed) {
  // With factor 0.5, speed 1 gives 0.5, and anything from 2 up gives 1.
  const float v = std::clamp(_speedAnimationFactor * speed, 0.0f, 1.0f);
  // The remembered value starts at 0, so a first speed of 0 sends nothing.
  if (v == _lastSpeed) return;
  _lastSpeed = v;
  EngineLinks::SetAnimatorFloat(_animator, SpeedTag, v);
}

}  // namespace IdleArcadeFramework::Player
