#include "arcade/engine_links.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

#include "platform/physics/physics.h"
#include "platform/anim/animator.h"

namespace IdleArcadeFramework::EngineLinks {

Engine::GameObject* VolumeObject(Engine::Collider* volume) {
  return volume ? volume->GetGameObject() : nullptr;
}

void ReserveThrownBodies(int count) {
  auto* world = Engine::World::CurrentOrNull();
  if (auto* physics = world ? world->FindModule<Engine::PhysicsWorld>() : nullptr) physics->ReserveBodies(count);
}

bool SolidHitAhead(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, unsigned layerMask) {
  auto* world = Engine::World::CurrentOrNull();
  auto* physics = world ? world->FindModule<Engine::PhysicsWorld>() : nullptr;
  if (!physics || glm::length(direction) <= 0.0f) return false;
  Engine::RaycastHit hit;
  if (!physics->Raycast(origin, glm::normalize(direction), maxDistance, &hit, layerMask, Engine::QueryTriggers::Collide))
    return false;
  return !hit.isTrigger;
}

void ThrowBody(Engine::GameObject* object, float mass, float maxAngularVelocity, const glm::vec3& velocityChange,
               const glm::vec3& angularVelocityChange) {
  if (!object) return;
  // Items carry a disabled body of their own (see the item prefabs); others get one here.
  auto* body = object->GetComponent<Engine::Rigidbody>();
  if (!body) body = object->AddComponent<Engine::Rigidbody>();
  // A reused body keeps the velocity it had when it was taken out; a throw starts from rest.
  body->SetVelocity(glm::vec3(0));
  body->SetAngularVelocity(glm::vec3(0));
  body->SetEnabled(true);
  body->SetMass(mass);
  body->SetKinematic(false);
  body->SetUseGravity(true);
  body->SetMaxAngularVelocity(maxAngularVelocity);
  body->AddForce(velocityChange, Engine::ForceMode::VelocityChange);
  body->AddTorque(angularVelocityChange, Engine::ForceMode::VelocityChange);
}

void RemoveBody(Engine::GameObject* object) {
  if (!object) return;
  // Disabled, not destroyed: the next throw of this (pooled) item reuses it.
  if (auto* body = object->GetComponent<Engine::Rigidbody>()) body->SetEnabled(false);
}

void SetAnimatorFloat(Engine::Animator* animator, std::string_view name, float value) {
  if (animator) animator->SetFloat(name, value);
}

void SetAnimatorBool(Engine::Animator* animator, std::string_view name, bool value) {
  if (animator) animator->SetBool(name, value);
}

}  // namespace IdleArcadeFramework::EngineLinks
