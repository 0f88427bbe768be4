/*
 * Keeps a rigid body's settings and velocities on the component and passes them on to its Bullet
 * body while one is registered. Each accessor looks the body up afresh through the slot: when it
 * is live, velocities are read from and written to Bullet, otherwise the component's own fields
 * hold them. Mass and kinematic changes are handed to the physics world, while gravity, damping
 * and velocity go straight to the body. Setters and force calls drop non-finite input.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_impl.h"

namespace Engine {
namespace {
constexpr float kMinMass = 1e-4f;
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// The Bullet body while this component takes part in a physics world, else nullptr.
#define LIVE_BODY() \
  (_physics && _slot >= 0 && _physics->_impl->bodies[static_cast<std::size_t>(_slot)].registered \
       ? _physics->_impl->bodies[static_cast<std::size_t>(_slot)].body.get()                      \
       : nullptr)

Rigidbody::~Rigidbody() {
  if (_physics) _physics->Release(this);
}

// The current world matters only here; later calls go through _physics, whichever world is current
// by then.
void Rigidbody::OnEnable() { World::Current().Module<PhysicsWorld>().Register(this); }

void Rigidbody::OnDisable() {
  if (_physics) _physics->Unregister(this);
}

void Rigidbody::OnDestroy() {
  if (_physics) _physics->Release(this);
}

// Scales the vector down to the limit and keeps its axis: with a limit of 7, (0, 14, 0) is
// multiplied by 0.5 and becomes (0, 7, 0).
glm::vec3 Rigidbody::ClampAngular(glm::vec3 w) const {
  const float len = glm::length(w);
  return len > _maxAngularVelocity && len > 0 ? w * (_maxAngularVelocity / len) : w;
}

void Rigidbody::SetMass(float mass) {
  if (!std::isfinite(mass)) return;
  // Clamping precedes the comparison, so repeating SetMass(0) changes nothing, and AddForce can
  // divide by _mass.
  mass = std::max(mass, kMinMass);
  if (mass == _mass) return;
  _mass = mass;
  if (_physics) _physics->BodyPropertiesChanged(this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == _kinematic) return;
  _kinematic = kinematic;
  if (_physics) _physics->BodyPropertiesChanged(this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (useGravity == _useGravity) return;
  _useGravity = useGravity;
  if (btRigidBody* b = LIVE_BODY(); b && !_kinematic) {
    b->setGravity(useGravity ? ToBt(_physics->Gravity()) : btVector3(0, 0, 0));
    // A sleeping body is not integrated, so without waking it the new gravity would have no
    // visible effect.
    b->activate(true);
  }
}

void Rigidbody::SetMaxAngularVelocity(float radPerSec) {
  if (!std::isfinite(radPerSec)) return;
  _maxAngularVelocity = std::max(radPerSec, 0.0f);
  if (btRigidBody* b = LIVE_BODY()) b->setAngularVelocity(ToBt(ClampAngular(ToGlm(b->getAngularVelocity()))));
}

void Rigidbody::SetDrag(float drag) {
  if (!std::isfinite(drag)) return;
  _drag = std::clamp(drag, 0.0f, 1.0f);
  // Bullet sets both dampings in one call, so the other stored value is passed along. A drag of
  // 0.5 leaves about half the speed after one second.
  if (btRigidBody* b = LIVE_BODY()) b->setDamping(_drag, _angularDrag);
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!std::isfinite(drag)) return;
  _angularDrag = std::clamp(drag, 0.0f, 1.0f);
  if (btRigidBody* b = LIVE_BODY()) b->setDamping(_drag, _angularDrag);
}

glm::vec3 Rigidbody::Velocity() const {
  if (btRigidBody* b = LIVE_BODY()) return ToGlm(b->getLinearVelocity());
  return _velocity;
}

void Rigidbody::SetVelocity(glm::vec3 v) {
  if (!Finite(v)) return;
  if (btRigidBody* b = LIVE_BODY()) {
    // A live kinematic body ignores the call entirely; the stored velocity is not updated either.
    if (_kinematic) return;
    b->setLinearVelocity(ToBt(v));
    b->activate(true);
  } else {
    _velocity = v;
  }
}

glm::vec3 Rigidbody::AngularVelocity() const {
  if (btRigidBody* b = LIVE_BODY()) return ToGlm(b->getAngularVelocity());
  return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(glm::vec3 w) {
  if (!Finite(w)) return;
  w = ClampAngular(w);
  if (btRigidBody* b = LIVE_BODY()) {
    if (_kinematic) return;
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
  } else {
    _angularVelocity = w;
  }
}

void Rigidbody::AddForce(glm::vec3 f, ForceMode mode) {
  if (!Finite(f) || _kinematic) return;
  btRigidBody* b = LIVE_BODY();
  if (!b) {
    // Not simulated now: only instant changes can be kept for later.
    if (mode == ForceMode::VelocityChange) _velocity += f;
    else if (mode == ForceMode::Impulse) _velocity += f / _mass;
    return;
  }
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(ToBt(f)); break;
    // Bullet divides force by mass, so multiplying first cancels it: acceleration 3 on mass 2 is
    // applied as force 6.
    case ForceMode::Acceleration: b->applyCentralForce(ToBt(f * _mass)); break;
    // Changes the velocity at once, so Velocity() already shows it before the next step, unlike an
    // accumulated force.
    case ForceMode::Impulse: b->setLinearVelocity(b->getLinearVelocity() + ToBt(f / _mass)); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(f)); break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(glm::vec3 t, ForceMode mode) {
  if (!Finite(t) || _kinematic) return;
  btRigidBody* b = LIVE_BODY();
  if (!b) {
    // An angular impulse is not kept, because converting it to spin takes the live body's inertia
    // tensor.
    if (mode == ForceMode::VelocityChange) _angularVelocity = ClampAngular(_angularVelocity + t);
    return;
  }
  switch (mode) {
    case ForceMode::Force: b->applyTorque(ToBt(t)); break;
    case ForceMode::Acceleration: {
      // Torque that gives this angular acceleration: I × a, with the world inertia tensor.
      const btMatrix3x3& invI = b->getInvInertiaTensorWorld();
      // A singular tensor has no inverse, so no torque is applied then.
      const btVector3 torque = invI.determinant() != 0 ? invI.inverse() * ToBt(t) : btVector3(0, 0, 0);
      b->applyTorque(torque);
      break;
    }
    case ForceMode::Impulse:
      // The sum is clamped, not the increment, so repeated impulses cannot build up past the
      // limit.
      b->setAngularVelocity(ToBt(ClampAngular(ToGlm(b->getAngularVelocity() + b->getInvInertiaTensorWorld() * ToBt(t)))));
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(ToBt(ClampAngular(ToGlm(b->getAngularVelocity()) + t)));
      break;
  }
  b->activate(true);
}

bool Rigidbody::IsSleeping() const {
  if (btRigidBody* b = LIVE_BODY()) return b->getActivationState() == ISLAND_SLEEPING;
  return false;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = LIVE_BODY()) b->activate(true);
}

#undef LIVE_BODY

}  // namespace Engine
