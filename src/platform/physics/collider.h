#pragma once
// Collision volumes: boxes, spheres and capsules on game objects, solid or trigger.
//
// A collider follows its object every physics step: world position and rotation of the
// object, its lossy scale (absolute values) applied to the shape, and Center as an offset in
// the object's local space. A solid collider on the same object as an enabled Rigidbody is
// part of that body's shape; every other collider (statics, triggers, colliders on children
// of a body) is placed from its transform each step.
//
// The layer is the object's Layer() (0..31); masks use bit i for layer i.
// Trigger contacts are reported to the components of both objects, see physics_world.h.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;

struct Bounds {
  glm::vec3 min{0};
  glm::vec3 max{0};
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return max - min; }
  bool Contains(const glm::vec3& p) const {
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
  }
};

class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule };
  ~Collider() override;

  Shape ShapeKind() const { return _shape; }
  bool IsTrigger() const { return _trigger; }
  void SetTrigger(bool trigger);
  glm::vec3 Center() const { return _center; }  ///< local offset of the shape, in object space
  void SetCenter(glm::vec3 center);

  /// The Rigidbody on this object or the nearest ancestor with one, or nullptr.
  Rigidbody* AttachedRigidbody() const;
  /// World-space box around the shape at its object's current pose.
  Bounds WorldBounds() const;
  /// The point of the shape nearest to `worldPoint` (the point itself when inside).
  glm::vec3 ClosestPoint(glm::vec3 worldPoint) const;

 protected:
  explicit Collider(Shape shape) : _shape(shape) {}
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// Shape dimensions changed: the physics world refits the shape at the next step.
  void MarkShapeChanged();

  // Shape in the collider's own frame (centre at the origin, no rotation), at world scale.
  struct WorldShape {
    glm::vec3 center{0};       ///< world position of the shape centre
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 halfExtents{0};  ///< box
    float radius = 0;          ///< sphere, capsule
    float halfSegment = 0;     ///< capsule: half length of the inner segment along local y
  };
  WorldShape ComputeWorldShape() const;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  Shape _shape;
  bool _trigger = false;
  glm::vec3 _center{0};
  PhysicsWorld* _physics = nullptr;  ///< set while this collider has a slot in a physics world
  int _slot = -1;
  std::uint32_t _shapeVersion = 1;  ///< bumped on size/radius/height/centre changes
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  explicit BoxCollider(glm::vec3 size) : Collider(Shape::Box) { SetSize(size); }
  glm::vec3 Size() const { return _size; }  ///< full extents in local space [Limit: >= 0]
  void SetSize(glm::vec3 size);

 private:
  glm::vec3 _size{1.0f};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Shape::Sphere) {}
  explicit SphereCollider(float radius) : Collider(Shape::Sphere) { SetRadius(radius); }
  float Radius() const { return _radius; }  ///< local radius [Limit: >= 0]
  void SetRadius(float radius);

 private:
  float _radius = 0.5f;
};

/// Upright capsule along local y; Height is the total length, end caps included.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(Shape::Capsule) {}
  CapsuleCollider(float radius, float height) : Collider(Shape::Capsule) {
    SetRadius(radius);
    SetHeight(height);
  }
  float Radius() const { return _radius; }  ///< [Limit: >= 0]
  void SetRadius(float radius);
  float Height() const { return _height; }  ///< total height; never less than 2 × Radius in effect [Limit: >= 0]
  void SetHeight(float height);

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
};

}  // namespace Engine
