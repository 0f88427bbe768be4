/*
 * Forwards haptic requests to a backend while enabled, and tracks playing through its stop signal.
 */
#include "platform/device/haptic_service.h"

namespace Engine {

HapticService::HapticService(HapticsBackend* backend, bool isEnabled)
    : _backend(backend ? backend : &_nullBackend), _isEnabled(isEnabled) {
  _stopped = _backend->OnStopped.Add([this] { _isPlaying = false; });
}

HapticService::~HapticService() { _backend->OnStopped.Remove(_stopped); }

void HapticService::Play(HapticType type) {
  if (!_isEnabled) return;
  // Set before the call, since a backend may raise OnStopped inside Play.
  _isPlaying = true;
  _backend->Play(type);
}

}  // namespace Engine
