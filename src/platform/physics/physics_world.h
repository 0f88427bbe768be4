#pragma once
// The physics facility of a world: trigger volumes, rigid bodies and queries, on Bullet.
//
// Stepping. Runs in FramePhase::Physics. Frame time is accumulated and simulated in fixed
// steps of 1/60 s, at most kMaxSubSteps per frame (time beyond that is dropped, so a stall
// does not snowball), so results do not depend on the frame rate. A frame shorter than a
// step may run no step at all.
//
// One fixed step:
//   1. every collider and kinematic body is placed from its object's transform; a dynamic
//      body whose transform was set by code is teleported there;
//   2. Bullet advances bodies and contacts;
//   3. dynamic bodies write their pose back to their objects;
//   4. trigger events: the pairs of overlapping colliders where at least one is a trigger
//      (touching counts) are compared with the previous step's pairs. For every ended pair,
//      then every new pair, in the order the colliders were enabled, OnTriggerExit /
//      OnTriggerEnter(other collider) is called on every active and enabled component of
//      each collider's object (and of its rigid body's object when that is another one);
//      the first-enabled collider's side is called first. Colliders of one rigid body do
//      not report each other.
//
// Leaving without moving. A collider that is disabled, deactivated or destroyed leaves its
// pairs at once, in its OnDisable: the other side's components get OnTriggerExit while the
// leaving collider still exists (the leaving object's own components are inactive by then
// and get nothing, except when only the collider component was disabled). Re-enabling it
// gives a fresh enter at the next step. A collider re-parented or moved out of a volume
// leaves at the next step. Handlers may create, move, disable or destroy anything.
//
// Layers. IgnoreLayerCollision(a, b) turns off both solid contacts and trigger events
// between layers a and b (a may equal b). Queries take a layer mask, bit i = layer i.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace Engine {

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0};   ///< world point where the ray meets the surface
  glm::vec3 normal{0};  ///< surface normal at that point, unit length
  float distance = 0;   ///< from the ray origin, world units
  bool isTrigger = false;
};

class PhysicsWorld final : public WorldModule {
 public:
  static constexpr float kFixedStep = 1.0f / 60.0f;  ///< seconds per simulation step
  static constexpr int kMaxSubSteps = 4;             ///< steps run in one frame at most

  PhysicsWorld();
  ~PhysicsWorld() override;

  void OnFrame(FramePhase phase, float dt) override;
  /// Adds frame time and runs the fixed steps that are due.
  void Advance(float dt);
  /// Runs exactly one fixed step now (tests and benchmarks).
  void StepOnce();

  /// First hit along the ray within maxDistance among colliders on layers in `layerMask`.
  /// A ray starting inside a shape does not hit that shape.
  bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit* hit = nullptr,
               std::uint32_t layerMask = 0xFFFFFFFFu, QueryTriggers triggers = QueryTriggers::Collide);
  /// Fills `out` (cleared first) with the colliders touching the sphere, in enable order.
  int OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                    std::uint32_t layerMask = 0xFFFFFFFFu, QueryTriggers triggers = QueryTriggers::Collide);
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  void SetGravity(glm::vec3 gravity);
  glm::vec3 Gravity() const { return _gravity; }
  /// Places colliders from their transforms now. Queries do it once per frame on their own;
  /// call this after moving things if a query in the same frame must see the new places.
  void SyncTransforms();
  /// Makes free body slots, each with its Bullet body, until `count` are free: bodies enabled
  /// in play (thrown items) then take one without allocating.
  void ReserveBodies(int count);

  // Diagnostics.
  int ColliderCount() const;     ///< enabled colliders
  int TriggerPairCount() const;  ///< pairs currently inside each other
  long StepCount() const { return _steps; }

  struct Impl;  ///< the Bullet side; defined privately by the facility

 private:
  friend class Collider;
  friend class Rigidbody;

  // Called by the components.
  void Register(Collider* c);
  void Unregister(Collider* c);
  void Release(Collider* c);
  void ColliderChanged(Collider* c);  ///< trigger flag changed: move it between body and standalone
  void Register(Rigidbody* b);
  void Unregister(Rigidbody* b);
  void Release(Rigidbody* b);
  void BodyPropertiesChanged(Rigidbody* b);

  void FixedStep();
  void SyncIfStale();
  /// SyncTransforms without refitting the library's boxes (the step does that itself).
  void PlaceFromTransforms();

  std::unique_ptr<Impl> _impl;
  glm::vec3 _gravity{0, -9.81f, 0};
  std::uint32_t _ignore[32] = {};  ///< bit j of _ignore[i]: layers i and j do not interact
  double _accumulator = 0;
  long _steps = 0;
  long _syncedFrame = -1;
};

namespace Physics {
/// These act on World::Current().Module<PhysicsWorld>().
bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit* hit = nullptr,
             std::uint32_t layerMask = 0xFFFFFFFFu, QueryTriggers triggers = QueryTriggers::Collide);
int OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                  std::uint32_t layerMask = 0xFFFFFFFFu, QueryTriggers triggers = QueryTriggers::Collide);
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
void SetGravity(glm::vec3 gravity);
glm::vec3 Gravity();
void SyncTransforms();
}  // namespace Physics

}  // namespace Engine
