#pragma once
// Base of components that run a cancellable task for as long as they exist: the task's
// source is cancelled when the component is destroyed.
#include <optional>

#include "platform/core/component.h"
#include "platform/tasks/cancellation.h"

namespace GameFramework {

class TaskBehaviour : public Engine::Component {
 protected:
  void OnDestroy() override {
    if (_taskCancellation) _taskCancellation->Cancel();
  }
  /// Makes a fresh source for a new task and returns its token.
  Engine::CancellationToken NewTaskCancellation() {
    if (_taskCancellation) _taskCancellation->Cancel();
    _taskCancellation.emplace();
    return _taskCancellation->Token();
  }
  std::optional<Engine::CancellationSource> _taskCancellation;
};

}  // namespace GameFramework
