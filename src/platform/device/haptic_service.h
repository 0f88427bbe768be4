#pragma once
// Haptic feedback: named patterns played on the device's vibration motor. The backend is
// the device's haptics library; headless and on the desktop it is the null backend, which
// plays nothing and only remembers what it was asked (tests read that).
#include <vector>

#include "platform/core/signal.h"

namespace Engine {

enum class HapticType {
  Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact
};

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  /// Plays one pattern; the fall-back vibration and gamepad rumble options stay off.
  virtual void Play(HapticType type) = 0;
  /// Raised when a pattern has stopped.
  Signal<> OnStopped;
};

/// A device without haptics: records the latest requests, never vibrates.
class NullHapticsBackend final : public HapticsBackend {
 public:
  static constexpr std::size_t kKeep = 256;  ///< requests kept; a long headless run must not grow without end
  NullHapticsBackend() { _played.reserve(kKeep); }
  void Play(HapticType type) override {
    if (_played.size() >= kKeep) _played.erase(_played.begin(), _played.begin() + kKeep / 2);  // keeps its capacity
    _played.push_back(type);
  }
  const std::vector<HapticType>& Played() const { return _played; }
  void Clear() { _played.clear(); }
  /// Reports that the current pattern has finished (a real device does this on its own).
  void FinishPlaying() { OnStopped.Invoke(); }

 private:
  std::vector<HapticType> _played;
};

class IHapticService {
 public:
  virtual ~IHapticService() = default;
  virtual bool IsEnabled() const = 0;
  virtual bool IsPlaying() const = 0;
  virtual void Selection() = 0;
  virtual void Success() = 0;
  virtual void Warning() = 0;
  virtual void Failure() = 0;
  virtual void LightImpact() = 0;
  virtual void MediumImpact() = 0;
  virtual void HeavyImpact() = 0;
  virtual void RigidImpact() = 0;
  virtual void SoftImpact() = 0;
};

class HapticService final : public IHapticService {
 public:
  /// Uses `backend` (not owned) or, when null, a null backend of its own.
  explicit HapticService(HapticsBackend* backend = nullptr, bool isEnabled = true);
  ~HapticService() override;

  bool IsEnabled() const override { return _isEnabled; }
  void SetEnabled(bool enabled) { _isEnabled = enabled; }
  bool IsPlaying() const override { return _isPlaying; }
  HapticsBackend& Backend() { return *_backend; }

  void Selection() override { Play(HapticType::Selection); }
  void Success() override { Play(HapticType::Success); }
  void Warning() override { Play(HapticType::Warning); }
  void Failure() override { Play(HapticType::Failure); }
  void LightImpact() override { Play(HapticType::LightImpact); }
  void MediumImpact() override { Play(HapticType::MediumImpact); }
  void HeavyImpact() override { Play(HapticType::HeavyImpact); }
  void RigidImpact() override { Play(HapticType::RigidImpact); }
  void SoftImpact() override { Play(HapticType::SoftImpact); }

 private:
  void Play(HapticType type);
  NullHapticsBackend _nullBackend;
  HapticsBackend* _backend;
  SubscriptionId _stopped = 0;
  bool _isEnabled = true;
  bool _isPlaying = false;
};

}  // namespace Engine
