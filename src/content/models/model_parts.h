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

}  // namespace Content::Models::Parts
