#include "arcade/engine_links.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

#if __has_include("platform/physics/physics.h")
#include "platform/physics/physics.h"
#define ARCADE_HAS_PHYSICS 1
#endif
#if __has_include("platform/anim/animator.h")
#include "platform/anim/animator.h"
#define ARCADE_HAS_ANIMATOR 1
#endif

namespace IdleArcadeFramework::EngineLinks {

Engine::GameObject* VolumeObject(Engine::Collider* volume) {
#ifdef ARCADE_HAS_PHYSICS
  return volume ? volume->GetGameObject() : nullptr;
#else
  return nullptr;
#endif
}

bool SolidHitAhead(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, unsigned layerMask) {
#ifdef ARCADE_HAS_PHYSICS
  auto* world = Engine::World::CurrentOrNull();
  auto* physics = world ? world->FindModule<Engine::PhysicsWorld>() : nullptr;
  if (!physics || glm::length(direction) <= 0.0f) return false;
  Engine::RaycastHit hit;
  if (!physics->Raycast(origin, glm::normalize(direction), maxDistance, &hit, layerMask, Engine::QueryTriggers::Collide))
    return false;
  return !hit.isTrigger;
#else
  return false;
#endif
}

void ThrowBody(Engine::GameObject* object, float mass, float maxAngularVelocity, const glm::vec3& velocityChange,
               const glm::vec3& angularVelocityChange) {
#ifdef ARCADE_HAS_PHYSICS
  if (!object) return;
  auto* body = object->GetComponent<Engine::Rigidbody>();
  if (!body) body = object->AddComponent<Engine::Rigidbody>();
  body->SetMass(mass);
  body->SetKinematic(false);
  body->SetUseGravity(true);
  body->SetMaxAngularVelocity(maxAngularVelocity);
  body->AddForce(velocityChange, Engine::ForceMode::VelocityChange);
  body->AddTorque(angularVelocityChange, Engine::ForceMode::VelocityChange);
#endif
}

void RemoveBody(Engine::GameObject* object) {
#ifdef ARCADE_HAS_PHYSICS
  if (!object) return;
  if (auto* body = object->GetComponent<Engine::Rigidbody>()) Engine::GameObject::Destroy(body);
#endif
}

void SetAnimatorFloat(Engine::Animator* animator, std::string_view name, float value) {
#ifdef ARCADE_HAS_ANIMATOR
  if (animator) animator->SetFloat(name, value);
#endif
}

void SetAnimatorBool(Engine::Animator* animator, std::string_view name, bool value) {
#ifdef ARCADE_HAS_ANIMATOR
  if (animator) animator->SetBool(name, value);
#endif
}

}  // namespace IdleArcadeFramework::EngineLinks
