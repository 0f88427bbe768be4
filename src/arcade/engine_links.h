#pragma once
// The few calls the carrying layer makes into the physics and animation facilities, kept in
// one place so the zones, movers and ejector need only forward declarations of those types.
#include <string_view>

#include <glm/glm.hpp>

namespace Engine {
class Collider;
class Animator;
class GameObject;
class Component;
}  // namespace Engine

namespace IdleArcadeFramework::EngineLinks {

/// The object that owns a collision volume, or nullptr.
Engine::GameObject* VolumeObject(Engine::Collider* volume);

/// True when a ray from `origin` along `direction` hits, within `maxDistance`, a solid
/// (non-trigger) volume of the layers in `layerMask` before any other volume.
bool SolidHitAhead(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, unsigned layerMask);

/// Gives `object` a dynamic body (gravity and collisions) and kicks it: `velocityChange` in
/// world units per second and `angularVelocityChange` in radians per second, both mass-free.
void ThrowBody(Engine::GameObject* object, float mass, float maxAngularVelocity, const glm::vec3& velocityChange,
               const glm::vec3& angularVelocityChange);
/// Takes the body out of the simulation again (disables it), if there is one.
void RemoveBody(Engine::GameObject* object);
/// Makes room in the current world's physics for `count` bodies thrown at once.
void ReserveThrownBodies(int count);

void SetAnimatorFloat(Engine::Animator* animator, std::string_view name, float value);
void SetAnimatorBool(Engine::Animator* animator, std::string_view name, bool value);

}  // namespace IdleArcadeFramework::EngineLinks
