#pragma once
// One guided step of the tutorial, run by the director (tutorial.h). Every step is made of one
// move: guide the worker to a point. The guide puts the director's target arrow over the point
// and the pointer at the worker's feet, turned toward it, and ends one frame after the worker
// stands on it.
#include <functional>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/tasks/task.h"

namespace Engine {
class Transform;
}

namespace Tutorials {

class Tutorial;

using StepEnd = std::function<void()>;

class TutorialStep : public Engine::Component {
 public:
  /// The worker is on a target when its squared distance along the floor is at most this.
  float _targetMoveSqrAccuracy = 0.1f;

  /// Runs the step. This base records the director and waits one frame; a step that takes
  /// `onEnd` calls it, when given, once it has finished.
  virtual Engine::Task StepProc(Tutorial* tutorial, StepEnd onEnd);
  /// Guides the worker to `target`: ends one frame after the worker stands on it.
  Engine::Task WaitPlayerAtPosition(glm::vec3 target);
  /// The step's name, as the summary tells it ("PaintTutorial").
  virtual const char* StepName() const = 0;

 protected:
  /// Arrow over `point`, the guide to it, the arrow hidden again. Nothing without a point.
  Engine::Task GuideTo(Engine::Transform* point);
  Tutorial* _tutorial = nullptr;
};

}  // namespace Tutorials
