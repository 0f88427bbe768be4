/*
 * Turns local poses into cached world poses and keeps the parent and child links. Setters write
 * the local pose and call MarkDirty, which flags the subtree; the next world read runs Refresh.
 * World setters first convert through the parent into local values. Linking and unlinking also
 * carry _treeUpdaters counts up the ancestors, which World uses to skip subtrees with nothing to
 * update.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace Engine {

void Transform::MarkDirty() {
  // A clean transform has clean ancestors, so a dirty one already has dirty descendants.
  if (_dirty) return;
  _dirty = true;
  // Bumped only on the step from clean to dirty: two moves with no world read between them count
  // once.
  ++_poseVersion;
  for (Transform* c : _children)
    c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  _localPosition = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  _localRotation = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  _localScale = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  _localPosition = p;
  _localRotation = glm::normalize(q);
  MarkDirty();
}

void Transform::Refresh() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                    glm::scale(glm::mat4(1.0f), _localScale);
  if (_parent) {
    // The parent goes first, up to the root if need be, which keeps the rule MarkDirty relies on:
    // no clean transform under a dirty one.
    _parent->RefreshIfDirty();
    _world = _parent->_world * local;
    _worldRotation = _parent->_worldRotation * _localRotation;
    // Multiplied per axis without regard to rotation: under a parent scaled (2,1,1), a child
    // turned 90 degrees about z reports (2,1,1), though the matrix stretches its own y axis.
    _lossyScale = _parent->_lossyScale * _localScale;
  } else {
    _world = local;
    _worldRotation = _localRotation;
    _lossyScale = _localScale;
  }
  _dirty = false;
}

const glm::mat4& Transform::LocalToWorld() const {
  RefreshIfDirty();
  return _world;
}

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

glm::quat Transform::Rotation() const {
  RefreshIfDirty();
  return _worldRotation;
}

glm::vec3 Transform::LossyScale() const {
  RefreshIfDirty();
  return _lossyScale;
}

void Transform::SetPosition(const glm::vec3& p) {
  if (_parent) SetLocalPosition(_parent->InverseTransformPoint(p));
  else SetLocalPosition(p);
}

void Transform::SetRotation(const glm::quat& q) {
  if (_parent) SetLocalRotation(glm::inverse(_parent->Rotation()) * q);
  else SetLocalRotation(q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  if (_parent) {
    _localPosition = _parent->InverseTransformPoint(p);
    _localRotation = glm::normalize(glm::inverse(_parent->Rotation()) * q);
  } else {
    _localPosition = p;
    _localRotation = glm::normalize(q);
  }
  MarkDirty();
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& up) {
  glm::vec3 dir = worldPoint - Position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 u = up;
  // With up within about 0.8 degrees of dir, their cross product gives no usable side axis, so +z
  // is used instead, as when looking straight up with the default up.
  if (std::abs(glm::dot(dir, glm::normalize(u))) > 0.9999f) u = glm::vec3(0, 0, 1);
  // quatLookAtLH builds a rotation whose +z looks along dir (our forward).
  SetRotation(glm::quatLookAtLH(dir, u));
}

void Transform::DetachFromParent() {
  if (!_parent) return;
  if (int n = _owner->_treeUpdaters)
    for (Transform* p = _parent; p; p = p->_parent) p->_owner->_treeUpdaters -= n;
  auto& siblings = _parent->_children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  _parent = nullptr;
}

void Transform::AttachToParent(Transform* p) {
  _parent = p;
  if (!p) return;
  p->_children.push_back(this);
  if (int n = _owner->_treeUpdaters)
    for (Transform* a = p; a; a = a->_parent) a->_owner->_treeUpdaters += n;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  if (parent && (parent == this || parent->IsChildOf(this))) return;  // would make a cycle
  // Read before the links change. The read also leaves this transform clean, so the MarkDirty
  // below gets past its early return and reaches the children.
  glm::vec3 wp = Position();
  glm::quat wr = Rotation();
  glm::vec3 ws = LossyScale();
  bool wasRoot = _parent == nullptr;
  DetachFromParent();
  AttachToParent(parent);
  if (worldPositionStays) {
    if (parent) {
      _localPosition = parent->InverseTransformPoint(wp);
      _localRotation = glm::normalize(glm::inverse(parent->Rotation()) * wr);
      glm::vec3 ps = parent->LossyScale();
      // World scale 4 under a parent of -2 gives 4 / 2 * -1 = -2, and -2 * -2 is 4 again; the 1e-6
      // floor avoids a division by zero.
      _localScale = ws / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps);
    } else {
      _localPosition = wp;
      _localRotation = wr;
      _localScale = ws;
    }
  }
  MarkDirty();
  _owner->OnParentChanged(wasRoot);
}

int Transform::GetSiblingIndex() const {
  if (!_parent) return _owner->RootIndex();
  auto& s = _parent->_children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) {
    _owner->SetRootIndex(index);
    return;
  }
  auto& s = _parent->_children;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped to the size after removal: with three children, 1 << 30 becomes 2, the last place.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Transform* c : _children) {
    if (c->_owner->Name() == head) {
      if (slash == std::string_view::npos) return c;
      // A miss below one match goes on to the next sibling of the same name, so for "a/b" a second
      // "a" is searched too.
      if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* p = this; p; p = p->_parent)
    if (p == ancestor) return true;
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

}  // namespace Engine
