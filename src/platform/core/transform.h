#pragma once
// Position, rotation and scale of a game object relative to its parent; the world
// pose is derived on demand and cached until this transform or an ancestor moves.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* GetGameObject() const { return _owner; }

  // Local pose (relative to the parent).
  const glm::vec3& LocalPosition() const { return _localPosition; }
  const glm::quat& LocalRotation() const { return _localRotation; }
  const glm::vec3& LocalScale() const { return _localScale; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  // World pose.
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 LossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  const glm::mat4& LocalToWorld() const;
  glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }  ///< +z
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }    ///< +x
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }       ///< +y
  glm::vec3 TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorld() * glm::vec4(p, 1)); }
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const { return glm::vec3(WorldToLocal() * glm::vec4(p, 1)); }
  glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
  /// Turns +z toward `worldPoint` keeping +y as up as far as possible.
  void LookAt(const glm::vec3& worldPoint, const glm::vec3& up = glm::vec3(0, 1, 0));

  // Hierarchy.
  Transform* Parent() const { return _parent; }
  /// Changes whenever the world pose may have changed since it was last read (this transform
  /// or an ancestor moved, turned, scaled or was re-parented): a reader that keeps the value
  /// from its last read can skip the work while it stays the same.
  std::uint32_t PoseVersion() const { return _poseVersion; }
  /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local pose.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int i) const { return _children[static_cast<std::size_t>(i)]; }
  const std::vector<Transform*>& Children() const { return _children; }
  /// Makes room for `count` children, so that filling a pile or a holder later allocates nothing.
  void ReserveChildren(int count) { _children.reserve(static_cast<std::size_t>(count > 0 ? count : 0)); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  /// Direct child by name, or nested with "a/b/c".
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;
  Transform* Root();

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  /// Computes the world matrix, rotation and scale from the local pose and the parent's.
  void Refresh() const;
  void RefreshIfDirty() const {
    if (_dirty) Refresh();
  }
  void DetachFromParent();
  void AttachToParent(Transform* p);

  GameObject* _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  glm::vec3 _localPosition{0.0f};
  glm::quat _localRotation{1, 0, 0, 0};
  glm::vec3 _localScale{1.0f};
  // World pose, computed together when first asked for after a change to this transform or
  // an ancestor (MarkDirty), so that asking again walks no parent chain.
  mutable glm::mat4 _world{1.0f};
  mutable glm::quat _worldRotation{1, 0, 0, 0};
  mutable glm::vec3 _lossyScale{1.0f};
  mutable bool _dirty = true;
  std::uint32_t _poseVersion = 0;
};

}  // namespace Engine
