#pragma once
// Private to the physics facility: the Bullet side of colliders and bodies.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_world.h"

namespace Engine {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

/// What a Bullet collision object stands for: user index 2 tells the kind, user index the slot.
enum ObjectKind { kColliderObject = 1, kBodyObject = 2 };

struct ColliderSlot {
  Collider* collider = nullptr;  ///< null: free slot
  std::unique_ptr<btConvexInternalShape> shape;
  std::unique_ptr<btCollisionObject> object;  ///< used while the collider stands on its own
  bool registered = false;                    ///< enabled and taking part
  bool inWorld = false;                       ///< `object` is in the Bullet world
  int body = -1;                              ///< body slot while part of that body's compound
  int child = -1;                             ///< index in that compound
  int attachedBody = -1;                      ///< body slot of AttachedRigidbody, or -1
  const Transform* parent = nullptr;          ///< to notice re-parenting
  std::uint64_t order = 0;                    ///< enable sequence number, orders events
  std::uint32_t shapeVersion = 0;             ///< collider shape version at the last sync
  std::uint32_t poseVersion = 0;              ///< transform pose version at the last sync
  bool synced = false;                        ///< both versions above are from a sync
  glm::vec3 appliedDims{-1};                  ///< half extents, or (radius, half segment, 0)
  glm::vec3 appliedOffset{0};                 ///< compound child offset applied
  int layer = 0;
  bool trigger = false;
  bool moved = true;  ///< placed anew since the last step: Bullet must look at it this step
  glm::vec3 placedCenter{0};
  glm::quat placedRotation{1, 0, 0, 0};
};

struct BodySlot {
  Rigidbody* rb = nullptr;  ///< null: free slot
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<int> children;  ///< collider slots, in compound child order
  bool registered = false;
  bool inWorld = false;
  bool massDirty = false;
  glm::vec3 lastPosition{0};  ///< object pose as last written or applied; a difference is a teleport
  glm::quat lastRotation{1, 0, 0, 0};
  int layer = 0;
};

/// One pair of colliders inside each other; a < b by enable order.
struct TriggerPair {
  std::uint64_t a = 0, b = 0;
  Collider* ca = nullptr;
  Collider* cb = nullptr;
  bool entered = false;  ///< the enter has been delivered (so a leave is owed)
  bool operator<(const TriggerPair& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool SameKey(const TriggerPair& o) const { return a == o.a && b == o.b; }
};

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld* owner);
  ~Impl();

  PhysicsWorld* owner;
  std::vector<ColliderSlot> colliders;
  std::vector<int> freeColliders;
  std::vector<BodySlot> bodies;
  std::vector<int> freeBodies;  ///< slots without a body component; they keep their Bullet body for the next one
  std::vector<Collider*> bodyColliders;  ///< scratch of Register(Rigidbody*)
  std::uint64_t nextOrder = 0;

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<TriggerPair> committed;  ///< pairs overlapping as of the last step, sorted
  std::vector<TriggerPair> scratch;    ///< this step's pairs
  std::vector<TriggerPair> events;     ///< exits then enters of this step
  std::vector<std::vector<TriggerPair>> leaveScratch;  ///< one per nesting depth of Unregister
  int leaveDepth = 0;
  bool dispatching = false;

  std::unique_ptr<btSphereShape> querySphere;
  std::unique_ptr<btCollisionObject> queryObject;
  std::vector<int> querySlots;

  /// The collider behind a hit on `object` (child = compound child index), or -1.
  int Resolve(const btCollisionObject* object, int child) const;
  bool IsTriggerObject(const btCollisionObject* object) const;
  int LayerOf(const btCollisionObject* object) const;
};

}  // namespace Engine
