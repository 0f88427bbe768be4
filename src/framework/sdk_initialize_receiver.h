#pragma once

namespace GameFramework {

/// Told by the publisher bridge once the publisher's services are ready. The boot sequence
/// implements it and, when so configured, waits for it before loading the level.
class ISDKInitializeReceiver {
 public:
  virtual ~ISDKInitializeReceiver() = default;
  virtual void SetSDKInitialized(bool value) = 0;
};

}  // namespace GameFramework
