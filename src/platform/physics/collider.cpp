/*
 * Turns a collider's local dimensions, centre offset and object transform into a world-space
 * shape, and tells the physics world when they change. Enabling registers the collider and
 * disabling unregisters it; destruction gives its slot back. Size and centre setters only raise a
 * version number, which the next transform sync compares with its own copy, while a trigger change
 * is passed on at once. Bounds and nearest-point queries recompute the shape from the current
 * transform, so they need no registration.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace Engine {
namespace {
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const glm::vec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
}  // namespace

Collider::~Collider() {
  // Release clears _physics, so this does nothing once OnDestroy has released the collider.
  if (_physics) _physics->Release(this);
}

void Collider::OnEnable() { World::Current().Module<PhysicsWorld>().Register(this); }

void Collider::OnDisable() {
  // The slot and its Bullet shape are kept, so enabling again reuses them.
  if (_physics) _physics->Unregister(this);
}

void Collider::OnDestroy() {
  if (_physics) _physics->Release(this);
}

void Collider::SetTrigger(bool trigger) {
  if (_trigger == trigger) return;
  _trigger = trigger;
  // Cannot wait for the next sync: a solid may be part of its body's compound, while a trigger
  // stands on its own.
  if (_physics) _physics->ColliderChanged(this);
}

void Collider::SetCenter(glm::vec3 center) {
  if (!Finite(center) || center == _center) return;  // a bad value keeps the old centre
  _center = center;
  MarkShapeChanged();
}

void Collider::MarkShapeChanged() { ++_shapeVersion; }

Rigidbody* Collider::AttachedRigidbody() const {
  GameObject* o = GetGameObject();
  return o ? o->GetComponentInParent<Rigidbody>() : nullptr;
}

Collider::WorldShape Collider::ComputeWorldShape() const {
  WorldShape s;
  const Transform& t = GetTransform();
  s.center = t.TransformPoint(_center);
  s.rotation = t.Rotation();
  const glm::vec3 scale = glm::abs(t.LossyScale());
  switch (_shape) {
    case Shape::Box:
      s.halfExtents = 0.5f * static_cast<const BoxCollider*>(this)->Size() * scale;
      break;
    case Shape::Sphere:
      // The largest axis wins, since a sphere stays round under uneven scale.
      s.radius = static_cast<const SphereCollider*>(this)->Radius() * std::max({scale.x, scale.y, scale.z});
      break;
    case Shape::Capsule: {
      auto* c = static_cast<const CapsuleCollider*>(this);
      s.radius = c->Radius() * std::max(scale.x, scale.z);
      // The total is held to at least the radius so the segment never goes negative. Radius 0.5
      // and height 2 at scale (1, 3, 2) give radius 1, half total 3 and half segment 2; at y scale
      // 0.5 the segment is 0, a sphere.
      const float halfTotal = std::max(0.5f * c->Height() * scale.y, s.radius);
      s.halfSegment = halfTotal - s.radius;
      break;
    }
  }
  return s;
}

Bounds Collider::WorldBounds() const {
  const WorldShape s = ComputeWorldShape();
  const glm::mat3 r = glm::mat3_cast(s.rotation);
  glm::vec3 extent{0};
  switch (_shape) {
    case Shape::Box: {
      // Extent of a rotated box: |R| times the half extents.
      for (int axis = 0; axis < 3; ++axis) extent += glm::abs(r[axis]) * s.halfExtents[axis];
      break;
    }
    case Shape::Sphere:
      extent = glm::vec3(s.radius);
      break;
    case Shape::Capsule:
      // r[1] is the rotated local y axis; the caps add the radius equally on all axes.
      extent = glm::abs(r[1]) * s.halfSegment + glm::vec3(s.radius);
      break;
  }
  return Bounds{s.center - extent, s.center + extent};
}

glm::vec3 Collider::ClosestPoint(glm::vec3 worldPoint) const {
  if (!Finite(worldPoint)) return GetTransform().TransformPoint(_center);
  const WorldShape s = ComputeWorldShape();
  const glm::vec3 local = glm::inverse(s.rotation) * (worldPoint - s.center);
  glm::vec3 nearest = local;
  switch (_shape) {
    case Shape::Box:
      nearest = glm::clamp(local, -s.halfExtents, s.halfExtents);
      break;
    case Shape::Sphere:
    case Shape::Capsule: {
      // A sphere's halfSegment is 0, so its axis point is the centre.
      const glm::vec3 axisPoint(0, std::clamp(local.y, -s.halfSegment, s.halfSegment), 0);
      const glm::vec3 d = local - axisPoint;
      const float len = glm::length(d);
      // An inside point stays as it is, and len is above zero here, so the division holds. With
      // radius 1 and half segment 2, local (3, 2, 0) gives (1, 2, 0).
      if (len > s.radius) nearest = axisPoint + d * (s.radius / len);
      break;
    }
  }
  return s.center + s.rotation * nearest;
}

void BoxCollider::SetSize(glm::vec3 size) {
  if (!Finite(size)) return;
  // Made positive before the comparison, so -2 after 2 counts as no change.
  size = glm::abs(size);
  if (size == _size) return;
  _size = size;
  MarkShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  if (!Finite(radius)) return;
  radius = std::fabs(radius);
  if (radius == _radius) return;
  _radius = radius;
  MarkShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  if (!Finite(radius)) return;
  radius = std::fabs(radius);
  if (radius == _radius) return;
  _radius = radius;
  MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!Finite(height)) return;
  // May be stored below twice the radius; ComputeWorldShape applies that minimum, so radius and
  // height can be set in either order.
  height = std::fabs(height);
  if (height == _height) return;
  _height = height;
  MarkShapeChanged();
}

}  // namespace Engine
