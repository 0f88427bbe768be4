#include "balance/rotation.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace Gameplay::Balance {

Rotation::Rotation(BalanceFieldPrefix prefix, float speed) : _prefix(prefix), _speed(speed) {
  BalanceField(BalanceFieldNames::Capacity, _speed);
}

void Rotation::Update() {
  Engine::Transform& t = GetTransform();
  // Composed after the current orientation: a turn in the object's own frame.
  t.SetLocalRotation(t.LocalRotation() *
                     glm::angleAxis(glm::radians(_speed * Engine::Time::Delta()), glm::vec3(0, 1, 0)));
}

}  // namespace Gameplay::Balance
