/*
 * Builds each carried item as a root object with a few mesh children and, except for the money
 * note, a blob shadow. Where one mesh covers another it is slightly larger or higher, because
 * faces lying in the same plane would flicker.
 */
#include "content/models/model_parts.h"
#include "content/models/models.h"

namespace Content::Models {
using namespace Engine;
using namespace Parts;

GameObject* PaintCan(Transform* parent, glm::vec4 color) {
  GameObject* root = Root(parent, "PaintCan");
  Mesh(root, Meshes::Cylinder(16), {0, 0.2f, 0}, {0.36f, 0.4f, 0.36f}, kMetal, {}, "Can");
  // The label must stay wider than the can or it vanishes inside it: 0.37 against 0.36 leaves
  // 0.005 on each side. It covers y 0.09 to 0.33, so bare metal shows above and below.
  Mesh(root, Meshes::Cylinder(16), {0, 0.21f, 0}, {0.37f, 0.24f, 0.37f}, color, {}, "Label");
  Mesh(root, Meshes::Cylinder(16), {0, 0.41f, 0}, {0.3f, 0.03f, 0.3f}, color, {}, "Lid");
  root->AddComponent<BlobShadow>(0.25f);
  return root;
}

GameObject* Wheel(Transform* parent) {
  GameObject* root = Root(parent, "Wheel");
  Mesh(root, Meshes::Torus(0.3f), {0, 0.09f, 0}, {0.6f, 0.6f, 0.6f}, kRubber, {}, "Tyre");
  Mesh(root, Meshes::Cylinder(12), {0, 0.09f, 0}, {0.28f, 0.14f, 0.28f}, kMetal, {}, "Hub");
  root->AddComponent<BlobShadow>(0.35f);
  return root;
}

GameObject* Glass(Transform* parent) {
  GameObject* root = Root(parent, "Glass");
  Mesh(root, Meshes::RoundedBox(0.3f), {0, 0.04f, 0}, {0.7f, 0.08f, 0.45f}, kMetal, {}, "Frame");
  GameObject* pane = Mesh(root, Meshes::RoundedBox(0.3f), {0, 0.1f, 0}, {0.6f, 0.05f, 0.38f}, {}, {}, "Pane");
  Material glass = Materials::Get("Glass");
  // The alpha is changed on a local copy, which then replaces the material the pane got from its
  // empty colour.
  glass.color.a = 0.8f;
  RendererOf(pane)->SetMaterials({glass});
  root->AddComponent<BlobShadow>(0.35f);
  return root;
}

GameObject* Door(Transform* parent) {
  GameObject* root = Root(parent, "Door");
  Mesh(root, Meshes::RoundedBox(0.25f), {0, 0.06f, 0}, {0.5f, 0.12f, 0.8f}, {0.92f, 0.92f, 0.9f, 1}, {}, "Panel");
  Mesh(root, Meshes::RoundedBox(0.3f), {0, 0.13f, 0.2f}, {0.4f, 0.03f, 0.3f}, {0.55f, 0.75f, 0.9f, 1}, {}, "Window");
  Mesh(root, Meshes::Box(), {0.15f, 0.13f, -0.15f}, {0.12f, 0.03f, 0.04f}, kDarkMetal, {}, "Handle");
  root->AddComponent<BlobShadow>(0.45f);
  return root;
}

GameObject* RepairTools(Transform* parent) {
  GameObject* root = Root(parent, "RepairTools");
  Mesh(root, Meshes::RoundedBox(0.25f), {0, 0.14f, 0}, {0.6f, 0.28f, 0.34f}, kToolRed, {}, "Box");
  Mesh(root, Meshes::Box(), {0, 0.285f, 0}, {0.62f, 0.02f, 0.36f}, Shade(kToolRed, 0.7f), {}, "Seam");
  // The scale applies before the turn, so after 90 degrees about x the 0.16 is the ring's height
  // and the 0.1 its depth. Centred at 0.3, just above the box top at 0.28, about half the ring
  // shows.
  Mesh(root, Meshes::Torus(0.25f), {0, 0.3f, 0}, {0.28f, 0.1f, 0.16f}, kDarkMetal, Euler(90, 0, 0), "Handle");
  root->AddComponent<BlobShadow>(0.35f);
  return root;
}

GameObject* MoneyNote(Transform* parent) {
  GameObject* root = Root(parent, "MoneyNote");
  // The three layers end at rising heights, 0.06, 0.066 and 0.068, so that the face shows over the
  // edge and the seal over the face.
  Mesh(root, Meshes::RoundedBox(0.2f), {0, 0.03f, 0}, {0.62f, 0.06f, 0.34f}, kMoneyEdge, {}, "Edge");
  Mesh(root, Meshes::RoundedBox(0.2f), {0, 0.035f, 0}, {0.52f, 0.062f, 0.25f}, kMoneyGreen, {}, "Face");
  Mesh(root, Meshes::Cylinder(12), {0, 0.036f, 0}, {0.13f, 0.064f, 0.13f}, kMoneyEdge, {}, "Seal");
  return root;
}

}  // namespace Content::Models
