#pragma once
// Small helpers shared by the model builders.
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/mesh_renderer.h"

namespace Content::Models::Parts {

inline glm::quat Euler(float xDeg, float yDeg, float zDeg) {
  return glm::quat(glm::radians(glm::vec3(xDeg, yDeg, zDeg)));
}
inline Engine::GameObject* Root(Engine::Transform* parent, const char* name) {
  return Engine::GameObject::Create(name, parent);
}
inline Engine::GameObject* Group(Engine::GameObject* parent, const char* name, glm::vec3 pos = glm::vec3(0)) {
  Engine::GameObject* g = Engine::GameObject::Create(name, &parent->GetTransform());
  g->GetTransform().SetLocalPosition(pos);
  return g;
}
inline Engine::GameObject* Mesh(Engine::GameObject* parent, Engine::MeshHandle mesh, glm::vec3 pos, glm::vec3 scale,
                                glm::vec4 color, glm::quat rot = glm::quat(1, 0, 0, 0), std::string name = "Mesh") {
  return Engine::AddMeshChild(&parent->GetTransform(), mesh, pos, scale, color, rot, std::move(name));
}
inline Engine::MeshRenderer* RendererOf(Engine::GameObject* o) { return o->GetComponent<Engine::MeshRenderer>(); }
inline Engine::GameObject* Caster(Engine::GameObject* o) {
  RendererOf(o)->CastShadow = true;
  return o;
}
inline glm::vec4 Shade(glm::vec4 c, float k) { return glm::vec4(glm::min(glm::vec3(c) * k, glm::vec3(1)), c.a); }

/// The animatable parts of the character figures (worker, clients, helper) and their rest
/// pivots in the model's space: feet at y = 0, facing +z, the character's right at +x. A rotation
/// of a part turns it about its pivot (legs at the hips, arms at the shoulders, head at the neck).
namespace Rig {
inline constexpr const char* kBody = "Body";  ///< torso at the hips; carries arms and head
inline constexpr const char* kHead = "Head";
inline constexpr const char* kLeftLeg = "LeftLeg";
inline constexpr const char* kRightLeg = "RightLeg";
inline constexpr const char* kLeftArm = "LeftArm";
inline constexpr const char* kRightArm = "RightArm";
inline constexpr const char* kBackFrame = "BackFrame";  ///< worker only
inline constexpr const char* kStackBase = "StackBase";  ///< worker and helper

inline constexpr glm::vec3 kBodyPivot{0, 0.50f, 0};
inline constexpr glm::vec3 kHeadPivot{0, 1.17f, 0};
inline constexpr glm::vec3 kRightHipPivot{0.14f, 0.50f, 0};  ///< the left hip mirrors it in x
inline constexpr glm::vec3 kBackFramePosition{0, 0, -0.27f};
inline constexpr glm::vec3 kStackBasePosition{0, 0.62f, -0.42f};
inline constexpr glm::vec3 kTakePointPosition{0, 0.8f, 0.55f};
}  // namespace Rig

}  // namespace Content::Models::Parts
