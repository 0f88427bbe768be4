// The physics module over Bullet. Sections, in order:
//   shapes and the layer filter  Bullet shapes refitted in place; which layers meet
//   Impl                         the Bullet world and the slots of colliders and bodies
//   helpers on slots             finding and recycling a collider's or a body's slot
//   the module                   the frame: the fixed step, transforms synced both ways,
//                                trigger enter and leave
//   colliders                    registering, refitting and releasing a collider
//   bodies                       registering a rigidbody, its properties, releasing it
//   queries                      ray casts and overlap tests
//   layers and gravity           which layers collide, gravity, counts
//   Physics::                    the free functions the game calls
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_memory.h"
#include "platform/physics/physics_impl.h"

namespace Engine {

// --- shapes and the layer filter ------------------------------------------------------

namespace {

constexpr float kMinExtent = 1e-4f;  // shapes scaled to nothing stay valid for Bullet
constexpr float kMaxRayDistance = 1e5f;
constexpr std::size_t kBodyChildrenRoom = 4;  // colliders of one body, kept with its slot
constexpr std::size_t kLeavingRoom = 32;      // volumes one collider leaves at once
constexpr std::size_t kBodyCollidersRoom = 64; // colliders under one body found at its start

// Bullet shapes whose dimensions are refitted in place, so scale tweens allocate nothing.
class BoxShape final : public btBoxShape {
 public:
  BoxShape() : btBoxShape(btVector3(0.5f, 0.5f, 0.5f)) {}
  void SetHalfExtents(const btVector3& half) {
    btConvexInternalShape::setMargin(CONVEX_DISTANCE_MARGIN);
    setSafeMargin(half);
    m_implicitShapeDimensions = half - btVector3(getMargin(), getMargin(), getMargin());
  }
};

class CapsuleShape final : public btCapsuleShape {
 public:
  CapsuleShape() : btCapsuleShape(0.5f, 1.0f) {}
  void SetDimensions(float radius, float halfSegment) {
    m_implicitShapeDimensions.setValue(radius, halfSegment, radius);
    m_collisionMargin = radius;  // a capsule is all margin around its segment
  }
};

int ClampLayer(int layer) { return std::clamp(layer, 0, 31); }

bool SamePose(const glm::vec3& p, const glm::quat& q, const glm::vec3& p2, const glm::quat& q2) {
  return p == p2 && q.x == q2.x && q.y == q2.y && q.z == q2.z && q.w == q2.w;
}

btTransform MakeTransform(const glm::vec3& p, const glm::quat& q) {
  return btTransform(ToBt(glm::normalize(q)), ToBt(p));
}

// Decides which Bullet pairs exist at all: layers, triggers, and solids that can respond.
class LayerFilter final : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(PhysicsWorld::Impl* impl, const std::uint32_t* ignore) : _impl(impl), _ignore(ignore) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  PhysicsWorld::Impl* _impl;
  const std::uint32_t* _ignore;
};

struct ObjectInfo {
  bool trigger = false;
  bool dynamic = false;
  int layer = 0;
  int body = -1;  ///< the rigid body it belongs to or follows
};

ObjectInfo InfoOf(const PhysicsWorld::Impl& impl, const btCollisionObject* o) {
  ObjectInfo info;
  const int slot = o->getUserIndex();
  if (o->getUserIndex2() == kBodyObject) {
    const BodySlot& b = impl.bodies[static_cast<std::size_t>(slot)];
    info.dynamic = b.rb && !b.rb->IsKinematic();
    info.layer = b.layer;
    info.body = slot;
  } else {
    const ColliderSlot& c = impl.colliders[static_cast<std::size_t>(slot)];
    info.trigger = c.trigger;
    info.layer = c.layer;
    info.body = c.attachedBody;
  }
  return info;
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (o0 == _impl->queryObject.get() || o1 == _impl->queryObject.get()) return true;
  const ObjectInfo a = InfoOf(*_impl, o0);
  const ObjectInfo b = InfoOf(*_impl, o1);
  if (a.body >= 0 && a.body == b.body) return false;  // parts of one body never meet
  if (_ignore[a.layer] & (1u << b.layer)) return false;
  if (a.trigger || b.trigger) return true;
  return a.dynamic || b.dynamic;  // static and kinematic solids do not push each other
}

// The broadphase's pair list grows by doubling when more pairs overlap at once than ever before,
// an allocation in the middle of play (its hash tables grow with it). It is grown here to room
// for kPairRoom pairs by adding that many pairs of stand-in proxies and taking them out again:
// the list and its tables keep their size.
constexpr int kPairRoom = 1024;
constexpr int kTreeStackRoom = 4096;
void ReservePairs(btOverlappingPairCache& cache, btDispatcher* dispatcher) {
  static btBroadphaseProxy proxies[kPairRoom + 1];
  for (int i = 0; i <= kPairRoom; ++i) {
    proxies[i].m_uniqueId = 1 << 20 | i;  // far above any proxy the world makes before they are gone
    proxies[i].m_collisionFilterGroup = proxies[i].m_collisionFilterMask = -1;
  }
  for (int i = 1; i <= kPairRoom; ++i) cache.addOverlappingPair(&proxies[0], &proxies[i]);
  for (int i = 1; i <= kPairRoom; ++i) cache.removeOverlappingPair(&proxies[0], &proxies[i], dispatcher);
}

// Receivers of one side of a trigger event: the collider's object, then its body's object.
void Deliver(Collider* self, Collider* other, bool enter) {
  auto notify = [&](GameObject* go) {
    const auto& comps = go->Components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (!c->IsActiveAndEnabled()) continue;
      if (enter) c->OnTriggerEnter(other);
      else c->OnTriggerExit(other);
    }
  };
  GameObject* go = self->GetGameObject();
  if (!go) return;
  notify(go);
  if (Rigidbody* rb = self->AttachedRigidbody(); rb && rb->GetGameObject() != go) notify(rb->GetGameObject());
}

}  // namespace

// The solver's working lists (a record per body, per contact point and per friction
// direction) grow by doubling the first time a step has more of them than any step before,
// which takes the heap in the middle of a frame of play; here they start with room for a busy
// hall (about a megabyte).
class RoomySolver final : public btSequentialImpulseConstraintSolver {
 public:
  static constexpr int kBodyRoom = 512;
  static constexpr int kContactRoom = 2048;
  RoomySolver() {
    m_tmpSolverBodyPool.reserve(kBodyRoom);
    m_tmpSolverContactConstraintPool.reserve(kContactRoom);
    m_tmpSolverContactFrictionConstraintPool.reserve(kContactRoom);
    m_tmpSolverContactRollingFrictionConstraintPool.reserve(kContactRoom);
    m_orderTmpConstraintPool.reserve(kContactRoom);
    m_orderFrictionConstraintPool.reserve(kContactRoom);
  }
};

// --- Impl ----------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld* o) : owner(o) {
  BulletMemory::Install();
  BulletMemory::ReserveForBusyWorld();
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<RoomySolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(ToBt(o->_gravity));
  world->setForceUpdateAllAabbs(false);  // resting colliders keep their boxes
  ReservePairs(*broadphase->getOverlappingPairCache(), dispatcher.get());
  // The traversal stacks of the broadphase trees double when many boxes overlap at once.
  for (btDbvt& tree : broadphase->m_sets) tree.m_stkStack.reserve(kTreeStackRoom);
  filter = std::make_unique<LayerFilter>(this, o->_ignore);
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
  querySphere = std::make_unique<btSphereShape>(1.0f);
  queryObject = std::make_unique<btCollisionObject>();
  queryObject->setCollisionShape(querySphere.get());
  bodyColliders.reserve(kBodyCollidersRoom);
  colliders.reserve(512);
  bodies.reserve(64);
  committed.reserve(256);
  scratch.reserve(256);
  events.reserve(256);
  querySlots.reserve(64);
  // The dispatcher's list of contact manifolds grows the same way as the pair list: made room
  // for as many by taking that many manifolds from its pool and giving them back.
  std::vector<btPersistentManifold*> manifolds;
  manifolds.reserve(kPairRoom);
  for (int i = 0; i < kPairRoom; ++i) manifolds.push_back(dispatcher->getNewManifold(queryObject.get(), queryObject.get()));
  for (btPersistentManifold* pm : manifolds) dispatcher->releaseManifold(pm);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies)
    if (b.inWorld) world->removeRigidBody(b.body.get());
  for (auto& c : colliders)
    if (c.inWorld) world->removeCollisionObject(c.object.get());
  world.reset();
}

int PhysicsWorld::Impl::Resolve(const btCollisionObject* object, int child) const {
  if (!object || object == queryObject.get()) return -1;
  const int slot = object->getUserIndex();
  if (object->getUserIndex2() == kColliderObject) return slot;
  const BodySlot& b = bodies[static_cast<std::size_t>(slot)];
  if (b.children.empty()) return -1;
  if (child < 0 || child >= static_cast<int>(b.children.size())) child = 0;
  return b.children[static_cast<std::size_t>(child)];
}

bool PhysicsWorld::Impl::IsTriggerObject(const btCollisionObject* object) const {
  return object->getUserIndex2() == kColliderObject && colliders[static_cast<std::size_t>(object->getUserIndex())].trigger;
}

int PhysicsWorld::Impl::LayerOf(const btCollisionObject* object) const {
  const std::size_t slot = static_cast<std::size_t>(object->getUserIndex());
  return object->getUserIndex2() == kBodyObject ? bodies[slot].layer : colliders[slot].layer;
}

// --- helpers on slots ----------------------------------------------------------------

namespace {

// Refits a collider's Bullet shape to its current world size; true when something changed.
bool FitShape(ColliderSlot& s, const Collider::Shape kind, const glm::vec3& halfExtents, float radius,
              float halfSegment) {
  glm::vec3 dims = kind == Collider::Shape::Box ? halfExtents : glm::vec3(radius, halfSegment, 0);
  if (dims == s.appliedDims) return false;
  s.appliedDims = dims;
  switch (kind) {
    case Collider::Shape::Box:
      static_cast<BoxShape*>(s.shape.get())->SetHalfExtents(ToBt(glm::max(halfExtents, glm::vec3(kMinExtent))));
      break;
    case Collider::Shape::Sphere:
      static_cast<btSphereShape*>(s.shape.get())->setUnscaledRadius(std::max(radius, kMinExtent));
      break;
    case Collider::Shape::Capsule:
      static_cast<CapsuleShape*>(s.shape.get())->SetDimensions(std::max(radius, kMinExtent), halfSegment);
      break;
  }
  return true;
}

// A collider that has not moved sleeps: Bullet then skips its pairs with other resting
// things (their contacts cannot have changed) and its bounding box update.
void Wake(ColliderSlot& s) {
  s.moved = true;
  s.object->forceActivationState(ACTIVE_TAG);
}

}  // namespace

// --- the module ----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>(this)) {}

PhysicsWorld::~PhysicsWorld() {
  // Objects normally leave before the modules; anything still here forgets us.
  for (auto& c : _impl->colliders)
    if (c.collider) {
      c.collider->_physics = nullptr;
      c.collider->_slot = -1;
    }
  for (auto& b : _impl->bodies)
    if (b.rb) {
      b.rb->_physics = nullptr;
      b.rb->_slot = -1;
    }
}

void PhysicsWorld::OnFrame(FramePhase phase, float dt) {
  if (phase == FramePhase::Physics) Advance(dt);
}

void PhysicsWorld::Advance(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  _accumulator += dt;
  int steps = 0;
  // A small tolerance so that frames of exactly 1/60 s run exactly one step each.
  while (_accumulator >= kFixedStep - 1e-6 && steps < kMaxSubSteps) {
    _accumulator -= kFixedStep;
    FixedStep();
    ++steps;
  }
  if (_accumulator < 0) _accumulator = 0;
  if (steps == kMaxSubSteps && _accumulator > kFixedStep) _accumulator = 0;  // drop what we cannot catch up
}

void PhysicsWorld::StepOnce() { FixedStep(); }

void PhysicsWorld::SyncIfStale() {
  World* w = World::CurrentOrNull();
  const long frame = w ? w->FrameCount() : 0;
  if (frame == _syncedFrame) return;
  SyncTransforms();
}

void PhysicsWorld::SyncTransforms() {
  PlaceFromTransforms();
  _impl->world->updateAabbs();
}

void PhysicsWorld::PlaceFromTransforms() {
  Impl& m = *_impl;
  if (World* w = World::CurrentOrNull()) _syncedFrame = w->FrameCount();

  // Bodies first: colliders follow the poses bodies have now.
  for (std::size_t i = 0; i < m.bodies.size(); ++i) {
    BodySlot& b = m.bodies[i];
    if (!b.rb || !b.registered) continue;
    GameObject* go = b.rb->GetGameObject();
    const int layer = ClampLayer(go->Layer());
    if (layer != b.layer) {
      b.layer = layer;
      m.world->removeRigidBody(b.body.get());
      m.world->addRigidBody(b.body.get());
    }
    const Transform& t = go->GetTransform();
    const glm::vec3 p = t.Position();
    const glm::quat q = t.Rotation();
    if (b.rb->IsKinematic()) {
      // Bullet derives the kinematic velocity from the previous step's pose.
      b.body->setWorldTransform(MakeTransform(p, q));
    } else if (!SamePose(p, q, b.lastPosition, b.lastRotation)) {
      // Code moved a simulated body: teleport it, keeping its velocity.
      const btTransform tr = MakeTransform(p, q);
      b.body->setWorldTransform(tr);
      b.body->setInterpolationWorldTransform(tr);
      b.body->activate(true);
    }
    b.lastPosition = p;
    b.lastRotation = q;
  }

  for (std::size_t i = 0; i < m.colliders.size(); ++i) {
    ColliderSlot& s = m.colliders[i];
    if (!s.collider || !s.registered) continue;
    Collider* c = s.collider;
    GameObject* go = c->GetGameObject();
    const Transform& t = go->GetTransform();
    bool refilter = false;
    const int layer = ClampLayer(go->Layer());
    if (layer != s.layer) {
      s.layer = layer;
      refilter = true;
    }
    if (t.Parent() != s.parent) {
      s.parent = t.Parent();
      Rigidbody* rb = c->AttachedRigidbody();
      const int attached = rb && rb->_physics == this ? rb->_slot : -1;
      if (attached != s.attachedBody) {
        s.attachedBody = attached;
        refilter = true;
      }
    }
    // Nothing moved, resized or re-filtered since the last sync: the library's side is as it
    // was (most colliders of the hall stand still). The pose version changes with every change
    // of the world pose after it was last read, whatever was left dirty above it (the transform
    // tests run that at random).
    if (!refilter && s.synced && t.PoseVersion() == s.poseVersion && c->_shapeVersion == s.shapeVersion) continue;
    const Collider::WorldShape ws = c->ComputeWorldShape();  // reads the pose: later moves bump its version
    s.synced = true;
    s.poseVersion = t.PoseVersion();
    s.shapeVersion = c->_shapeVersion;
    if (s.body >= 0) {
      BodySlot& b = m.bodies[static_cast<std::size_t>(s.body)];
      bool changed = FitShape(s, c->_shape, ws.halfExtents, ws.radius, ws.halfSegment);
      const glm::vec3 offset = c->Center() * t.LossyScale();
      if (offset != s.appliedOffset || changed) {
        // Also refreshes the child's box in the compound's tree after a resize.
        s.appliedOffset = offset;
        b.compound->updateChildTransform(s.child, btTransform(btQuaternion::getIdentity(), ToBt(offset)), false);
        b.massDirty = true;
      }
      if (refilter && b.inWorld) {
        m.world->removeRigidBody(b.body.get());
        m.world->addRigidBody(b.body.get());
      }
      continue;
    }
    const bool resized = FitShape(s, c->_shape, ws.halfExtents, ws.radius, ws.halfSegment);
    if (resized || refilter || !SamePose(ws.center, ws.rotation, s.placedCenter, s.placedRotation)) {
      s.placedCenter = ws.center;
      s.placedRotation = ws.rotation;
      s.object->setWorldTransform(MakeTransform(ws.center, ws.rotation));
      Wake(s);
    }
    if (refilter && s.inWorld) {
      m.world->removeCollisionObject(s.object.get());
      m.world->addCollisionObject(s.object.get());
    }
  }

  for (BodySlot& b : m.bodies) {
    if (!b.rb || !b.registered || !b.massDirty) continue;
    b.massDirty = false;
    b.compound->recalculateLocalAabb();
    if (!b.rb->IsKinematic() && !b.children.empty()) {
      btVector3 inertia(0, 0, 0);
      b.compound->calculateLocalInertia(b.rb->Mass(), inertia);
      b.body->setMassProps(b.rb->Mass(), inertia);
      b.body->updateInertiaTensor();
    }
    b.body->activate(true);
  }
}

void PhysicsWorld::FixedStep() {
  Impl& m = *_impl;
  PlaceFromTransforms();  // the step's own collision pass refits the boxes of what moved
  m.world->stepSimulation(kFixedStep, 0, kFixedStep);
  ++_steps;
  for (ColliderSlot& s : m.colliders) {
    if (!s.inWorld) continue;
    if (s.moved) s.moved = false;
    else if (s.object->getActivationState() != ISLAND_SLEEPING) s.object->forceActivationState(ISLAND_SLEEPING);
  }

  // Simulated poses back to the objects; angular speed capped as asked.
  for (BodySlot& b : m.bodies) {
    if (!b.rb || !b.registered || b.rb->IsKinematic() || !b.body->isActive()) continue;
    btVector3 w = b.body->getAngularVelocity();
    const float maxW = b.rb->MaxAngularVelocity();
    if (w.length2() > maxW * maxW) b.body->setAngularVelocity(w * (maxW / w.length()));
    const btTransform& tr = b.body->getWorldTransform();
    Transform& t = b.rb->GetGameObject()->GetTransform();
    t.SetPositionAndRotation(ToGlm(tr.getOrigin()), ToGlm(tr.getRotation()));
    b.lastPosition = t.Position();
    b.lastRotation = t.Rotation();
  }

  // Pairs touching now where a trigger takes part.
  m.scratch.clear();
  const int manifolds = m.dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* pm = m.dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = pm->getBody0();
    const btCollisionObject* o1 = pm->getBody1();
    if (!m.IsTriggerObject(o0) && !m.IsTriggerObject(o1)) continue;
    for (int j = 0; j < pm->getNumContacts(); ++j) {
      const btManifoldPoint& pt = pm->getContactPoint(j);
      if (pt.getDistance() > 0) continue;
      const int s0 = m.Resolve(o0, pt.m_index0);
      const int s1 = m.Resolve(o1, pt.m_index1);
      if (s0 < 0 || s1 < 0 || s0 == s1) continue;
      const ColliderSlot& c0 = m.colliders[static_cast<std::size_t>(s0)];
      const ColliderSlot& c1 = m.colliders[static_cast<std::size_t>(s1)];
      if (!c0.registered || !c1.registered) continue;
      TriggerPair p;
      if (c0.order < c1.order) p = TriggerPair{c0.order, c1.order, c0.collider, c1.collider, false};
      else p = TriggerPair{c1.order, c0.order, c1.collider, c0.collider, false};
      m.scratch.push_back(p);
      if (o0->getUserIndex2() == kColliderObject && o1->getUserIndex2() == kColliderObject) break;
    }
  }
  std::sort(m.scratch.begin(), m.scratch.end());
  m.scratch.erase(std::unique(m.scratch.begin(), m.scratch.end(),
                              [](const TriggerPair& x, const TriggerPair& y) { return x.SameKey(y); }),
                  m.scratch.end());

  // Compare with the last step: leaves first, then enters, each in pair order.
  m.events.clear();
  std::size_t i = 0, j = 0;
  while (i < m.committed.size() || j < m.scratch.size()) {
    if (j == m.scratch.size() || (i < m.committed.size() && m.committed[i] < m.scratch[j])) {
      if (m.committed[i].entered) m.events.push_back(m.committed[i]);
      ++i;
    } else if (i == m.committed.size() || m.scratch[j] < m.committed[i]) {
      ++j;
    } else {
      m.scratch[j].entered = m.committed[i].entered;
      ++i;
      ++j;
    }
  }
  const std::size_t exits = m.events.size();
  for (const TriggerPair& p : m.scratch)
    if (!p.entered) m.events.push_back(p);
  std::swap(m.committed, m.scratch);

  m.dispatching = true;
  for (std::size_t e = 0; e < m.events.size(); ++e) {
    const TriggerPair p = m.events[e];  // copy: handlers may add events elsewhere
    if (e < exits) {
      Deliver(p.ca, p.cb, false);
      Deliver(p.cb, p.ca, false);
      continue;
    }
    // An enter still owed: both colliders still there and the pair not ended meanwhile.
    auto it = std::lower_bound(m.committed.begin(), m.committed.end(), p);
    if (it == m.committed.end() || !it->SameKey(p) || it->entered) continue;
    it->entered = true;
    Deliver(p.ca, p.cb, true);
    // The first side's handlers may have ended the pair; the second side then gets nothing.
    it = std::lower_bound(m.committed.begin(), m.committed.end(), p);
    if (it == m.committed.end() || !it->SameKey(p)) continue;
    Deliver(p.cb, p.ca, true);
  }
  m.dispatching = false;
}

// --- colliders -------------------------------------------------------------------------

void PhysicsWorld::Register(Collider* c) {
  Impl& m = *_impl;
  if (c->_physics && c->_physics != this) return;  // belongs to another world
  if (c->_slot < 0) {
    int slot;
    if (!m.freeColliders.empty()) {
      slot = m.freeColliders.back();
      m.freeColliders.pop_back();
    } else {
      slot = static_cast<int>(m.colliders.size());
      m.colliders.emplace_back();
      m.freeColliders.reserve(m.colliders.size());  // giving every slot back never allocates
      BulletMemory::ReserveForObject();
    }
    ColliderSlot& s = m.colliders[static_cast<std::size_t>(slot)];
    s = ColliderSlot{};
    s.collider = c;
    switch (c->_shape) {
      case Collider::Shape::Box: s.shape = std::make_unique<BoxShape>(); break;
      case Collider::Shape::Sphere: s.shape = std::make_unique<btSphereShape>(0.5f); break;
      case Collider::Shape::Capsule: s.shape = std::make_unique<CapsuleShape>(); break;
    }
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setUserIndex(slot);
    s.object->setUserIndex2(kColliderObject);
    c->_physics = this;
    c->_slot = slot;
  }
  ColliderSlot& s = m.colliders[static_cast<std::size_t>(c->_slot)];
  if (s.registered) return;
  s.registered = true;
  s.order = ++m.nextOrder;
  GameObject* go = c->GetGameObject();
  s.layer = ClampLayer(go->Layer());
  s.parent = go->GetTransform().Parent();
  Rigidbody* attached = c->AttachedRigidbody();
  s.attachedBody = attached && attached->_physics == this ? attached->_slot : -1;
  ColliderChanged(c);
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  Impl& m = *_impl;
  if (c->_slot < 0) return;
  ColliderSlot& s = m.colliders[static_cast<std::size_t>(c->_slot)];
  s.synced = false;  // placed anew below: the next sync looks at it again
  s.trigger = c->IsTrigger();
  s.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  // Where it belongs now: in its own body's shape when solid, otherwise on its own.
  int home = -1;
  if (s.registered && !s.trigger)
    if (Rigidbody* rb = c->GetGameObject()->GetComponent<Rigidbody>(); rb && rb->_physics == this && rb->_slot >= 0)
      if (m.bodies[static_cast<std::size_t>(rb->_slot)].registered) home = rb->_slot;

  if (s.body >= 0 && s.body != home) {
    const int old = s.body;
    s.body = -1;
    s.child = -1;
    BodyPropertiesChanged(m.bodies[static_cast<std::size_t>(old)].rb);  // rebuild without it
  }
  if (s.inWorld) {
    m.world->removeCollisionObject(s.object.get());
    s.inWorld = false;
  }
  if (!s.registered) return;
  if (home >= 0) {
    if (s.body != home) {
      s.body = home;
      BodyPropertiesChanged(m.bodies[static_cast<std::size_t>(home)].rb);
    }
    return;
  }
  const Collider::WorldShape ws = c->ComputeWorldShape();
  FitShape(s, c->_shape, ws.halfExtents, ws.radius, ws.halfSegment);
  s.placedCenter = ws.center;
  s.placedRotation = ws.rotation;
  s.object->setWorldTransform(MakeTransform(ws.center, ws.rotation));
  m.world->addCollisionObject(s.object.get());
  s.inWorld = true;
  Wake(s);
}

namespace {
void MakeBulletBody(BodySlot& b, int slot) {
  BulletMemory::ReserveForObject();
  b.compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(slot);
  b.body->setUserIndex2(kBodyObject);
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.body->setRollingFriction(0.02f);  // round shapes come to rest instead of rolling for ever
  b.body->setSpinningFriction(0.02f);
}
}  // namespace

void PhysicsWorld::ReserveBodies(int count) {
  Impl& m = *_impl;
  while (static_cast<int>(m.freeBodies.size()) < count) {
    const int slot = static_cast<int>(m.bodies.size());
    m.bodies.emplace_back();
    m.freeBodies.reserve(m.bodies.size());
    BodySlot& b = m.bodies.back();
    MakeBulletBody(b, slot);
    b.children.reserve(kBodyChildrenRoom);
    m.freeBodies.push_back(slot);
  }
}

void PhysicsWorld::Unregister(Collider* c) {
  Impl& m = *_impl;
  if (c->_slot < 0) return;
  ColliderSlot& s = m.colliders[static_cast<std::size_t>(c->_slot)];
  if (!s.registered) return;
  s.registered = false;
  const std::uint64_t order = s.order;
  ColliderChanged(c);  // out of the Bullet world and out of its body

  // Leave every volume at once, while the collider still exists.
  if (static_cast<int>(m.leaveScratch.size()) <= m.leaveDepth) {
    m.leaveScratch.emplace_back();
    m.leaveScratch.back().reserve(kLeavingRoom);
  }
  std::vector<TriggerPair>& leaving = m.leaveScratch[static_cast<std::size_t>(m.leaveDepth)];
  leaving.clear();
  auto gone = [order](const TriggerPair& p) { return p.a == order || p.b == order; };
  for (const TriggerPair& p : m.committed)
    if (gone(p) && p.entered) leaving.push_back(p);
  std::erase_if(m.committed, gone);
  ++m.leaveDepth;
  for (std::size_t i = 0; i < leaving.size(); ++i) {
    const TriggerPair p = m.leaveScratch[static_cast<std::size_t>(m.leaveDepth - 1)][i];
    Deliver(p.ca, p.cb, false);
    Deliver(p.cb, p.ca, false);
  }
  --m.leaveDepth;
}

void PhysicsWorld::Release(Collider* c) {
  Impl& m = *_impl;
  if (c->_slot < 0) return;
  Unregister(c);
  ColliderSlot& s = m.colliders[static_cast<std::size_t>(c->_slot)];
  s.object.reset();
  s.shape.reset();
  s.collider = nullptr;
  m.freeColliders.push_back(c->_slot);
  c->_slot = -1;
  c->_physics = nullptr;
}

// --- bodies ----------------------------------------------------------------------------

void PhysicsWorld::Register(Rigidbody* rb) {
  Impl& m = *_impl;
  if (rb->_physics && rb->_physics != this) return;
  if (rb->_slot < 0) {
    int slot;
    if (!m.freeBodies.empty()) {
      slot = m.freeBodies.back();
      m.freeBodies.pop_back();
    } else {
      slot = static_cast<int>(m.bodies.size());
      m.bodies.emplace_back();
      m.freeBodies.reserve(m.bodies.size());  // giving every slot back never allocates
    }
    BodySlot& b = m.bodies[static_cast<std::size_t>(slot)];
    // A freed slot keeps its Bullet body, shape and child list: enabling a body again (a
    // thrown item, say) then allocates nothing.
    std::unique_ptr<btCompoundShape> compound = std::move(b.compound);
    std::unique_ptr<btRigidBody> body = std::move(b.body);
    std::vector<int> children = std::move(b.children);
    b = BodySlot{};
    b.rb = rb;
    children.clear();
    children.reserve(kBodyChildrenRoom);
    b.children = std::move(children);
    if (compound && body) {
      body->clearForces();
      body->setCcdMotionThreshold(0);
      body->setCcdSweptSphereRadius(0);
      body->setDeactivationTime(0);
      body->forceActivationState(ACTIVE_TAG);
      b.compound = std::move(compound);
      b.body = std::move(body);
    } else {
      MakeBulletBody(b, slot);
    }
    rb->_physics = this;
    rb->_slot = slot;
  }
  BodySlot& b = m.bodies[static_cast<std::size_t>(rb->_slot)];
  if (b.registered) return;
  b.registered = true;
  GameObject* go = rb->GetGameObject();
  b.layer = ClampLayer(go->Layer());
  const Transform& t = go->GetTransform();
  b.lastPosition = t.Position();
  b.lastRotation = t.Rotation();
  const btTransform tr = MakeTransform(b.lastPosition, b.lastRotation);
  b.body->setWorldTransform(tr);
  b.body->setInterpolationWorldTransform(tr);
  b.body->setLinearVelocity(ToBt(rb->_velocity));
  b.body->setAngularVelocity(ToBt(rb->ClampAngular(rb->_angularVelocity)));

  // Colliders of this object and below now belong to, or follow, this body.
  std::vector<Collider*>& found = m.bodyColliders;
  found.clear();
  go->GetComponentsInChildren<Collider>(found, true);
  for (Collider* c : found) {
    if (c->_physics != this || c->_slot < 0) continue;
    ColliderSlot& s = m.colliders[static_cast<std::size_t>(c->_slot)];
    if (!s.registered) continue;
    Rigidbody* attached = c->AttachedRigidbody();
    s.attachedBody = attached && attached->_physics == this ? attached->_slot : -1;
    if (c->GetGameObject() == go) ColliderChanged(c);
    else if (s.inWorld) {  // refilter: it must no longer meet its own body
      m.world->removeCollisionObject(s.object.get());
      m.world->addCollisionObject(s.object.get());
      Wake(s);
    }
  }
  BodyPropertiesChanged(rb);
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
  Impl& m = *_impl;
  if (rb->_slot < 0) return;
  BodySlot& b = m.bodies[static_cast<std::size_t>(rb->_slot)];
  if (!b.registered) return;
  rb->_velocity = ToGlm(b.body->getLinearVelocity());
  rb->_angularVelocity = ToGlm(b.body->getAngularVelocity());
  b.registered = false;
  if (b.inWorld) {
    m.world->removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  const int self = rb->_slot;
  // Its colliders stand on their own again.
  for (std::size_t i = 0; i < m.colliders.size(); ++i) {
    ColliderSlot& s = m.colliders[i];
    if (!s.collider || s.attachedBody != self) continue;
    s.attachedBody = -1;
    if (s.body == self) {
      s.body = -1;
      s.child = -1;
    }
    if (s.registered) ColliderChanged(s.collider);
  }
  b.children.clear();
  while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  // Give the slot back; its velocity lives on in the component until it is enabled again.
  b.rb = nullptr;
  m.freeBodies.push_back(self);
  rb->_slot = -1;
  rb->_physics = nullptr;
}

void PhysicsWorld::Release(Rigidbody* rb) {
  Impl& m = *_impl;
  if (rb->_slot < 0) return;
  Unregister(rb);
  if (rb->_slot < 0) return;  // given back by Unregister, its Bullet body kept for reuse
  BodySlot& b = m.bodies[static_cast<std::size_t>(rb->_slot)];
  b.body.reset();
  b.compound.reset();
  b.rb = nullptr;
  m.freeBodies.push_back(rb->_slot);
  rb->_slot = -1;
  rb->_physics = nullptr;
}

void PhysicsWorld::BodyPropertiesChanged(Rigidbody* rb) {
  Impl& m = *_impl;
  if (!rb || rb->_slot < 0) return;
  BodySlot& b = m.bodies[static_cast<std::size_t>(rb->_slot)];
  if (!b.registered) return;
  const int self = rb->_slot;
  if (b.inWorld) {
    m.world->removeRigidBody(b.body.get());
    b.inWorld = false;
  }

  // Rebuild the compound from the solid colliders that live on the body's object.
  while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  b.children.clear();
  const auto& comps = rb->GetGameObject()->Components();
  float minHalf = 1e9f;
  for (const auto& comp : comps) {
    auto* c = dynamic_cast<Collider*>(comp.get());
    if (!c || c->_physics != this || c->_slot < 0) continue;
    ColliderSlot& s = m.colliders[static_cast<std::size_t>(c->_slot)];
    if (s.body != self || !s.registered) continue;
    s.synced = false;
    const Collider::WorldShape ws = c->ComputeWorldShape();
    FitShape(s, c->_shape, ws.halfExtents, ws.radius, ws.halfSegment);
    s.appliedOffset = c->Center() * c->GetTransform().LossyScale();
    s.child = static_cast<int>(b.children.size());
    b.children.push_back(c->_slot);
    b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(s.appliedOffset)), s.shape.get());
    const float half = c->_shape == Collider::Shape::Box ? std::min({ws.halfExtents.x, ws.halfExtents.y, ws.halfExtents.z})
                                                         : ws.radius;
    minHalf = std::min(minHalf, half);
  }
  b.compound->recalculateLocalAabb();

  btRigidBody& body = *b.body;
  if (rb->IsKinematic()) {
    body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                           ~btCollisionObject::CF_STATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setActivationState(DISABLE_DEACTIVATION);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setGravity(btVector3(0, 0, 0));
  } else {
    body.setCollisionFlags(body.getCollisionFlags() &
                           ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    btVector3 inertia(0, 0, 0);
    if (!b.children.empty()) b.compound->calculateLocalInertia(rb->Mass(), inertia);
    body.setMassProps(rb->Mass(), inertia);
    body.updateInertiaTensor();
    body.setGravity(rb->UseGravity() ? ToBt(_gravity) : btVector3(0, 0, 0));
    body.setDamping(rb->Drag(), rb->AngularDrag());
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    // Small fast parts must not pass through thin floors.
    if (!b.children.empty() && minHalf < 1e8f) {
      body.setCcdMotionThreshold(minHalf);
      body.setCcdSweptSphereRadius(minHalf * 0.5f);
    }
    body.activate(true);
  }
  m.world->addRigidBody(b.body.get());
  b.inWorld = true;
}

// --- queries ---------------------------------------------------------------------------

namespace {

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl& impl, std::uint32_t mask,
              bool triggers)
      : ClosestRayResultCallback(from, to), impl(impl), mask(mask), triggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == impl.queryObject.get()) return false;
    if (!(mask & (1u << impl.LayerOf(o)))) return false;
    return triggers || !impl.IsTriggerObject(o);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const int s = impl.Resolve(r.m_collisionObject, child);
    if (s < 0) return m_closestHitFraction;
    slot = s;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const PhysicsWorld::Impl& impl;
  std::uint32_t mask;
  bool triggers;
  int slot = -1;
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  OverlapCallback(PhysicsWorld::Impl& impl, std::uint32_t mask, bool triggers)
      : impl(impl), mask(mask), triggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == impl.queryObject.get()) return false;
    if (!(mask & (1u << impl.LayerOf(o)))) return false;
    return triggers || !impl.IsTriggerObject(o);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    const bool firstIsQuery = w0->getCollisionObject() == impl.queryObject.get();
    const int s = firstIsQuery ? impl.Resolve(w1->getCollisionObject(), index1)
                               : impl.Resolve(w0->getCollisionObject(), index0);
    if (s >= 0) impl.querySlots.push_back(s);
    return 0;
  }
  PhysicsWorld::Impl& impl;
  std::uint32_t mask;
  bool triggers;
};

bool FiniteVec(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit* hit,
                           std::uint32_t layerMask, QueryTriggers triggers) {
  if (hit) *hit = RaycastHit{};
  const float len = glm::length(direction);
  if (!FiniteVec(origin) || !FiniteVec(direction) || !(len > 1e-6f) || !(maxDistance > 0) || layerMask == 0)
    return false;
  SyncIfStale();
  maxDistance = std::min(maxDistance, kMaxRayDistance);
  const glm::vec3 dir = direction / len;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * maxDistance);
  RayCallback cb(from, to, *_impl, layerMask, triggers == QueryTriggers::Collide);
  _impl->world->rayTest(from, to, cb);
  if (!cb.hasHit() || cb.slot < 0) return false;
  if (hit) {
    const ColliderSlot& s = _impl->colliders[static_cast<std::size_t>(cb.slot)];
    hit->collider = s.collider;
    hit->point = ToGlm(cb.m_hitPointWorld);
    glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
    hit->normal = glm::length(n) > 0 ? glm::normalize(n) : -dir;
    hit->distance = cb.m_closestHitFraction * maxDistance;
    hit->isTrigger = s.trigger;
  }
  return true;
}

int PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out, std::uint32_t layerMask,
                                QueryTriggers triggers) {
  out.clear();
  if (!FiniteVec(center) || !std::isfinite(radius) || radius < 0 || layerMask == 0) return 0;
  SyncIfStale();
  Impl& m = *_impl;
  m.querySphere->setUnscaledRadius(std::max(radius, kMinExtent));
  m.queryObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  m.querySlots.clear();
  OverlapCallback cb(m, layerMask, triggers == QueryTriggers::Collide);
  m.world->contactTest(m.queryObject.get(), cb);
  std::sort(m.querySlots.begin(), m.querySlots.end(), [&](int a, int b) {
    return m.colliders[static_cast<std::size_t>(a)].order < m.colliders[static_cast<std::size_t>(b)].order;
  });
  m.querySlots.erase(std::unique(m.querySlots.begin(), m.querySlots.end()), m.querySlots.end());
  for (int s : m.querySlots) out.push_back(m.colliders[static_cast<std::size_t>(s)].collider);
  return static_cast<int>(out.size());
}

// --- layers and gravity ----------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;  // not a layer: nothing to change
  const std::uint32_t before = _ignore[a];
  if (ignore) {
    _ignore[a] |= 1u << b;
    _ignore[b] |= 1u << a;
  } else {
    _ignore[a] &= ~(1u << b);
    _ignore[b] &= ~(1u << a);
  }
  if (before == _ignore[a]) return;
  // Pairs were decided when they formed: let the broadphase decide them all again.
  Impl& m = *_impl;
  for (ColliderSlot& s : m.colliders)
    if (s.inWorld) {
      m.world->removeCollisionObject(s.object.get());
      m.world->addCollisionObject(s.object.get());
      Wake(s);
    }
  for (BodySlot& bs : m.bodies)
    if (bs.inWorld) {
      m.world->removeRigidBody(bs.body.get());
      m.world->addRigidBody(bs.body.get());
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (_ignore[a] >> b) & 1u;
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
  if (!FiniteVec(gravity)) return;
  _gravity = gravity;
  _impl->world->setGravity(ToBt(gravity));
  for (BodySlot& b : _impl->bodies)
    if (b.rb && b.registered && !b.rb->IsKinematic()) {
      b.body->setGravity(b.rb->UseGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
      b.body->activate(true);
    }
}

int PhysicsWorld::ColliderCount() const {
  int n = 0;
  for (const ColliderSlot& s : _impl->colliders) n += s.collider && s.registered;
  return n;
}

int PhysicsWorld::TriggerPairCount() const { return static_cast<int>(_impl->committed.size()); }

// --- Physics:: -------------------------------------------------------------------------

namespace Physics {
namespace {
PhysicsWorld& Current() { return World::Current().Module<PhysicsWorld>(); }
}  // namespace
bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit* hit, std::uint32_t layerMask,
             QueryTriggers triggers) {
  return Current().Raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}
int OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out, std::uint32_t layerMask,
                  QueryTriggers triggers) {
  return Current().OverlapSphere(center, radius, out, layerMask, triggers);
}
void IgnoreLayerCollision(int layerA, int layerB, bool ignore) { Current().IgnoreLayerCollision(layerA, layerB, ignore); }
bool GetIgnoreLayerCollision(int layerA, int layerB) { return Current().GetIgnoreLayerCollision(layerA, layerB); }
void SetGravity(glm::vec3 gravity) { Current().SetGravity(gravity); }
glm::vec3 Gravity() { return Current().Gravity(); }
void SyncTransforms() { Current().SyncTransforms(); }
}  // namespace Physics

}  // namespace Engine
