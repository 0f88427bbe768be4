/*
 * Keeps mesh renderers, blob shadows and directional lights listed with the current world's
 * Renderer while they are enabled, and holds the materials of each mesh renderer. OnEnable hands
 * over a raw pointer and OnDisable takes it back, so the list relies on the two being paired.
 * Nothing is drawn here: mesh, materials and transform are read from the component when a frame is
 * built.
 */
#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"

namespace Engine {
namespace {
// Registration goes to the world that owns the component; during a world's teardown the
// module may already be gone, so removal never creates it.
Renderer& RendererOf() { return World::Current().Module<Renderer>(); }
Renderer* RendererIfAny() {
  World* w = World::CurrentOrNull();
  return w ? w->FindModule<Renderer>() : nullptr;
}
}  // namespace

MeshRenderer::MeshRenderer() : _materials(1, Materials::Get("Default")) {}
MeshRenderer::MeshRenderer(MeshHandle mesh, glm::vec4 color) : MeshRenderer() {
  _mesh = mesh;
  _materials[0].color = color;
}

// Out-of-range indices land on the nearest end: with two materials, 5 gives index 1 and -3 gives
// index 0. The clamp needs at least one material, which the constructor and SetMaterials both
// ensure.
Material& MeshRenderer::GetMaterial(int i) {
  return _materials[static_cast<std::size_t>(std::clamp(i, 0, MaterialCount() - 1))];
}
const Material& MeshRenderer::GetMaterial(int i) const {
  return _materials[static_cast<std::size_t>(std::clamp(i, 0, MaterialCount() - 1))];
}
// References obtained earlier from GetMaterial must not be used after this call.
void MeshRenderer::SetMaterials(std::vector<Material> materials) {
  _materials = std::move(materials);
  if (_materials.empty()) _materials.push_back(Materials::Get("Default"));
}
void MeshRenderer::SetColor(glm::vec4 color, int material) { GetMaterial(material).color = color; }
glm::vec4 MeshRenderer::Color(int material) const { return GetMaterial(material).color; }

void MeshRenderer::OnEnable() { RendererOf().Add(this); }
void MeshRenderer::OnDisable() {
  if (Renderer* r = RendererIfAny()) r->Remove(this);
}

void BlobShadow::OnEnable() { RendererOf().Add(this); }
void BlobShadow::OnDisable() {
  if (Renderer* r = RendererIfAny()) r->Remove(this);
}

void DirectionalLight::OnEnable() { RendererOf().Add(this); }
void DirectionalLight::OnDisable() {
  if (Renderer* r = RendererIfAny()) r->Remove(this);
}

GameObject* AddMeshChild(Transform* parent, MeshHandle mesh, glm::vec3 localPosition, glm::vec3 localScale,
                         glm::vec4 color, glm::quat localRotation, std::string name) {
  GameObject* go = GameObject::Create(std::move(name), parent);
  Transform& t = go->GetTransform();
  t.SetLocalPositionAndRotation(localPosition, localRotation);
  t.SetLocalScale(localScale);
  go->AddComponent<MeshRenderer>(mesh, color);
  return go;
}

}  // namespace Engine
