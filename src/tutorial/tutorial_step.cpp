/*
 * Walks the worker to a point. A coroutine measures his distance along the floor once a frame,
 * while the director's board decides which of the overlapping guides owns the arrow and the
 * pointer. StepProc has to run first: it stores the director, and without one a guide ends at
 * once.
 */
#include "tutorial/tutorial_step.h"

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "framework/initializable_player.h"
#include "platform/core/game_object.h"
#include "tutorial/tutorial.h"

namespace Tutorials {

Engine::Task TutorialStep::StepProc(Tutorial* tutorial, StepEnd) {
  _tutorial = tutorial;
  co_await Engine::NextFrame();
}

Engine::Task TutorialStep::WaitPlayerAtPosition(glm::vec3 target) {
  if (!_tutorial || !_tutorial->Player()) co_return;
  Engine::Transform& worker = _tutorial->Player()->GetTransform();
  Engine::GameObject* pointer = _tutorial->TargetPointer();
  const int guide = _tutorial->BeginGuide(target);
  float sqrDistance = 0.0f;
  do {
    const glm::vec3 at = worker.Position();
    glm::vec3 toward = target - at;
    toward.y = 0.0f;
    // Squared distance against a squared limit: 0.1 means a reach of about 0.32.
    sqrDistance = toward.x * toward.x + toward.z * toward.z;
    // The pointer shows only the guide the arrow shows (sequences may overlap).
    if (pointer && _tutorial->GuideShown(guide)) {
      if (!pointer->ActiveSelf()) pointer->SetActive(true);
      pointer->GetTransform().SetPosition(at);
      // Normalizing a zero vector would give NaN, so on the point itself the pointer keeps its
      // last turn.
      if (std::sqrt(sqrDistance) > 0.00001f) {
        const glm::vec3 dir = glm::normalize(toward);
        // Yaw is measured from +Z: toward (1, 0, 0) it is 90 degrees.
        pointer->GetTransform().SetRotation(glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0)));
      }
    }
    co_await Engine::NextFrame();
  } while (sqrDistance > _targetMoveSqrAccuracy);
  _tutorial->EndGuide(guide);
}

Engine::Task TutorialStep::GuideTo(Engine::Transform* point) {
  if (!point) co_return;
  co_await WaitPlayerAtPosition(point->Position());
}

}  // namespace Tutorials
