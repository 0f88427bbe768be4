#pragma once
// Cooperative cancellation: an owner cancels its source; every wait that watches the
// source's token ends as cancelled at the next frame and its task stops quietly.
#include <memory>

namespace Engine {

class CancellationToken {
 public:
  CancellationToken() = default;
  bool IsCancellationRequested() const { return _state && *_state; }
  bool CanBeCancelled() const { return static_cast<bool>(_state); }
  bool operator==(const CancellationToken& o) const { return _state == o._state; }

 private:
  friend class CancellationSource;
  explicit CancellationToken(std::shared_ptr<bool> s) : _state(std::move(s)) {}
  std::shared_ptr<bool> _state;
};

class CancellationSource {
 public:
  CancellationSource() : _state(std::make_shared<bool>(false)) {}
  void Cancel() { *_state = true; }
  bool IsCancellationRequested() const { return *_state; }
  CancellationToken Token() const { return CancellationToken(_state); }

 private:
  std::shared_ptr<bool> _state;
};

}  // namespace Engine
