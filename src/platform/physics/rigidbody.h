#pragma once
// A simulated body. Solid colliders on the same object form its shape (a body with no solid
// collider still falls but touches nothing). The body's origin and centre of mass is its
// object's position.
//
// - Dynamic (default): gravity and contacts move it; after each physics step the simulated
//   pose is written to the object's world position and rotation. Setting the transform from
//   code teleports the body (its velocity is kept).
// - Kinematic: moved by code through its transform; pushes dynamic bodies, is never pushed.
//   Forces and velocity changes are ignored.
//
// Forces: Force and Acceleration act over the next fixed physics step (and are then cleared);
// Impulse and VelocityChange change the velocity at once. Acceleration and VelocityChange
// ignore the mass. The angular velocity is capped by MaxAngularVelocity (also when set).
// Values set while the body is disabled are kept and applied when it is enabled.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace Engine {

class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float Mass() const { return _mass; }  ///< kilograms [Limit: > 0; smaller values are raised to 0.0001]
  void SetMass(float mass);
  bool IsKinematic() const { return _kinematic; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity);
  float MaxAngularVelocity() const { return _maxAngularVelocity; }  ///< radians per second [Limit: >= 0]
  void SetMaxAngularVelocity(float radPerSec);
  float Drag() const { return _drag; }  ///< linear damping, fraction of velocity lost per second [Limit: 0..1]
  void SetDrag(float drag);
  float AngularDrag() const { return _angularDrag; }  ///< angular damping [Limit: 0..1]
  void SetAngularDrag(float drag);

  glm::vec3 Velocity() const;  ///< world units per second
  void SetVelocity(glm::vec3 velocity);
  glm::vec3 AngularVelocity() const;  ///< radians per second, world axes
  void SetAngularVelocity(glm::vec3 angularVelocity);

  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

  /// True while the simulation has put the body to rest (it wakes on contact or any change).
  bool IsSleeping() const;
  void WakeUp();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  glm::vec3 ClampAngular(glm::vec3 w) const;

  float _mass = 1.0f;
  bool _kinematic = false;
  bool _useGravity = true;
  float _maxAngularVelocity = 7.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  glm::vec3 _velocity{0};         ///< kept while the body is not in a physics world
  glm::vec3 _angularVelocity{0};
  PhysicsWorld* _physics = nullptr;
  int _slot = -1;
};

}  // namespace Engine
