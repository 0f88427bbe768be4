/*
 * Composes the three vehicles from mesh children under a root, grouping the parts that must be
 * reached on their own. The product prefabs look these parts up by name and path, so the names and
 * the nesting are a contract with that code. Paintable meshes are marked through the name of their
 * first material, and wheels are built as pivots that can be turned without touching their meshes.
 */
#include "content/models/model_parts.h"
#include "content/models/models.h"

namespace Content::Models {
using namespace Engine;
using namespace Parts;

namespace {
// Marks a mesh as paintable by renaming its material in slot 0; the colour stays as it was. The
// object must already have a renderer with a material. Returning the object lets the call wrap
// Mesh or Caster.
GameObject* Painted(GameObject* o) {
  RendererOf(o)->GetMaterial(0).name = kPaintMaterial;
  return o;
}
/// A wheel pivot at `pos` whose local z is the axle (the model's -x), so that a turn about its
/// own z rolls it along +z; a spoke bar makes the turn visible.
GameObject* WheelAt(GameObject* wheels, const char* name, glm::vec3 pos, float diameter, float tube, float width) {
  GameObject* pivot = Group(wheels, name, pos);
  pivot->GetTransform().SetLocalRotation(Euler(0, -90, 0));
  const glm::quat upright = Euler(90, 0, 0);  // the meshes' y axis along the axle
  Mesh(pivot, Meshes::Torus(tube), glm::vec3(0), {diameter, width, diameter}, kRubber, upright, "Tyre");
  Mesh(pivot, Meshes::Cylinder(12), glm::vec3(0), {diameter * 0.45f, width * 0.6f, diameter * 0.45f}, kMetal, upright,
       "Hub");
  // The pivot's local x points along the vehicle, so the bar lies fore and aft at rest. It must be
  // longer than the hub to be seen: for a 0.76 wheel it is 0.608 long and the hub 0.342 across.
  Mesh(pivot, Meshes::Box(), glm::vec3(0), {diameter * 0.8f, diameter * 0.07f, width * 0.3f}, kMetal, {}, "Spoke");
  return pivot;
}
}  // namespace

GameObject* Bicycle(Transform* parent) {
  // Chunky for a toy: seen from the camera above and behind, a true-to-life frame is a thread.
  GameObject* root = Root(parent, "Bicycle");
  GameObject* body = Painted(Caster(Mesh(root, Meshes::RoundedBox(0.5f), {0, 0.74f, 0}, {0.20f, 0.20f, 1.05f},
                                         kUnpainted, Euler(-12, 0, 0), "Body")));
  (void)body;
  Mesh(root, Meshes::RoundedBox(0.5f), {0, 0.52f, 0.12f}, {0.14f, 0.14f, 0.85f}, kDarkMetal, Euler(32, 0, 0), "DownTube");
  // The negative turn about x leans the top back and brings the foot forward by about 0.1, to z
  // 0.55, close to the front axle at 0.6.
  Mesh(root, Meshes::Cylinder(8), {0, 0.62f, 0.45f}, {0.08f, 0.75f, 0.08f}, kMetal, Euler(-15, 0, 0), "Fork");
  Mesh(root, Meshes::Capsule(0.5f), {0, 1.02f, 0.52f}, {0.09f, 0.8f, 0.09f}, kDarkMetal, Euler(0, 0, 90), "Handlebar");
  Mesh(root, Meshes::RoundedBox(0.5f), {0, 1.0f, -0.36f}, {0.26f, 0.09f, 0.34f}, kRubber, {}, "Seat");
  GameObject* wheels = Group(root, "Wheels");
  // The axle height is half the diameter, 0.38 for 0.76, so the wheel touches y = 0; change the
  // two together. The same holds for the other vehicles' wheels.
  WheelAt(wheels, "ForwardWheel", {0, 0.38f, 0.6f}, 0.76f, 0.2f, 0.14f);
  WheelAt(wheels, "RearWheel", {0, 0.38f, -0.6f}, 0.76f, 0.2f, 0.14f);
  // A toy's proportions: the whole bicycle one and a half times life size.
  constexpr float kToy = 1.5f;
  // Only the root's direct children are scaled, since deeper parts inherit it; scaling the wheel
  // pivots as well would enlarge them 2.25 times. Positions grow with sizes to keep the parts
  // joined, so the wheels end up 1.14 across with axles at 0.57. A mesh added to the root after
  // this loop would stay at life size.
  for (Transform* part : root->GetTransform().Children()) {
    part->SetLocalPosition(part->LocalPosition() * kToy);
    part->SetLocalScale(part->LocalScale() * kToy);
  }
  root->AddComponent<BlobShadow>(1.2f, 0.4f);
  return root;
}

GameObject* Motorcycle(Transform* parent) {
  GameObject* root = Root(parent, "Motorcycle");
  // The tank is a child of this mesh, so its numbers are fractions of the body: 0.9 of the width
  // 0.42 makes it 0.378 wide.
  GameObject* body = Painted(Caster(Mesh(root, Meshes::RoundedBox(0.6f), {0, 0.72f, 0.05f}, {0.42f, 0.40f, 1.15f},
                                         kUnpainted, {}, "Body")));
  // The fuel tank is chrome: the paint station colours the frame's own material.
  Mesh(body, Meshes::RoundedBox(0.7f), {0, 0.75f, 0.15f}, {0.9f, 0.8f, 0.5f}, kMetal, {}, "Tank");
  Mesh(root, Meshes::RoundedBox(0.5f), {0, 1.02f, -0.35f}, {0.36f, 0.12f, 0.55f}, kRubber, {}, "Seat");
  Mesh(root, Meshes::Box(), {0, 0.45f, 0}, {0.28f, 0.26f, 0.55f}, kDarkMetal, {}, "Engine");
  Mesh(root, Meshes::Capsule(0.5f), {0, 1.12f, 0.55f}, {0.07f, 0.7f, 0.07f}, kDarkMetal, Euler(0, 0, 90), "Handlebar");
  Mesh(root, Meshes::Sphere(8), {0, 0.95f, 0.68f}, glm::vec3(0.16f), {1, 0.97f, 0.75f, 1}, {}, "Headlight");
  GameObject* glass = Group(root, "Glass");
  Mesh(glass, Meshes::RoundedBox(0.4f), {0, 1.28f, 0.58f}, {0.42f, 0.32f, 0.04f}, Materials::Get("Glass").color,
       Euler(-20, 0, 0), "Windscreen");
  // The colour passed above is not the whole material, so the full one is set here. Child 0 is the
  // windscreen as long as it is the first mesh in the group.
  RendererOf(glass->GetTransform().GetChild(0)->GetGameObject())->SetMaterials({Materials::Get("Glass")});
  GameObject* wheels = Group(root, "Wheels");
  WheelAt(wheels, "ForwardWheel", {0, 0.36f, 0.68f}, 0.72f, 0.32f, 0.2f);
  WheelAt(wheels, "RearWheel", {0, 0.36f, -0.62f}, 0.72f, 0.32f, 0.2f);
  root->AddComponent<BlobShadow>(0.9f, 0.32f);
  return root;
}

GameObject* OldCar(Transform* parent) {
  GameObject* root = Root(parent, "OldCar");
  GameObject* body = Painted(Caster(Mesh(root, Meshes::RoundedBox(0.35f), {0, 0.62f, 0}, {1.55f, 0.62f, 3.0f},
                                         kUnpainted, {}, "Body")));
  // Placed in the body's scaled space: the height 0.85 becomes 0.62 + 0.85 * 0.62, about 1.15, and
  // the length 0.52 becomes 1.56. Resizing the body therefore resizes the cabin too.
  Painted(Mesh(body, Meshes::RoundedBox(0.45f), {0, 0.85f, -0.08f}, {0.86f, 1.0f, 0.52f}, kUnpainted, {}, "Cabin"));
  Mesh(root, Meshes::RoundedBox(0.5f), {0, 0.42f, 1.52f}, {1.45f, 0.14f, 0.12f}, kMetal, {}, "Bumper");
  Mesh(root, Meshes::RoundedBox(0.5f), {0, 0.42f, -1.52f}, {1.45f, 0.14f, 0.12f}, kMetal, {}, "Bumper");
  for (float x : {-0.5f, 0.5f})
    Mesh(root, Meshes::Sphere(8), {x, 0.72f, 1.5f}, glm::vec3(0.2f), {1, 0.97f, 0.75f, 1}, {}, "Headlight");
  GameObject* glass = Group(root, "Glass");
  Material glassMat = Materials::Get("Glass");
  for (auto [pos, scale] : {std::pair{glm::vec3(0, 1.18f, 0.32f), glm::vec3(1.2f, 0.34f, 0.05f)},
                            std::pair{glm::vec3(0, 1.18f, -0.86f), glm::vec3(1.2f, 0.34f, 0.05f)}}) {
    GameObject* g = Mesh(glass, Meshes::RoundedBox(0.3f), pos, scale, glassMat.color, {}, "Window");
    RendererOf(g)->SetMaterials({glassMat});
  }
  GameObject* doors = Group(root, "Doors");
  // The body's side is at x 0.775 and the door's outer face at 0.815, so a door stands 0.04 proud
  // of it. The doors hang from their own group, not the body, and can be hidden apart from it.
  for (float x : {-0.79f, 0.79f})
    Painted(Mesh(doors, Meshes::RoundedBox(0.3f), {x, 0.72f, -0.15f}, {0.05f, 0.5f, 0.9f}, kUnpainted, {}, "Door"));
  GameObject* wheels = Group(root, "Wheels");
  // All four pivots share one name, so a lookup by name cannot tell them apart; callers must go
  // through the group's children. Their order is front then rear at negative x, then the same at
  // positive x.
  for (float x : {-0.72f, 0.72f})
    for (float z : {1.0f, -1.0f}) WheelAt(wheels, "Wheel", {x, 0.36f, z}, 0.72f, 0.5f, 0.24f);
  root->AddComponent<BlobShadow>(1.7f, 0.3f);
  return root;
}

}  // namespace Content::Models
