#include <array>

#include "content/models/model_parts.h"
#include "content/models/models.h"

namespace Content::Models {
using namespace Engine;
using namespace Parts;

namespace {
struct Look {
  glm::vec4 shirt, trousers, skin, hair;
};
constexpr glm::vec4 kSkins[] = {
    {0.99f, 0.82f, 0.68f, 1}, {0.88f, 0.66f, 0.49f, 1}, {0.66f, 0.46f, 0.32f, 1}, {0.45f, 0.31f, 0.22f, 1}};
constexpr std::array<Look, 6> kOutfits = {{
    {{0.93f, 0.33f, 0.40f, 1}, {0.25f, 0.30f, 0.45f, 1}, kSkins[0], {0.35f, 0.22f, 0.12f, 1}},
    {{0.35f, 0.70f, 0.95f, 1}, {0.90f, 0.88f, 0.80f, 1}, kSkins[2], {0.12f, 0.10f, 0.10f, 1}},
    {{0.98f, 0.80f, 0.30f, 1}, {0.30f, 0.45f, 0.30f, 1}, kSkins[1], {0.60f, 0.40f, 0.20f, 1}},
    {{0.55f, 0.85f, 0.55f, 1}, {0.35f, 0.28f, 0.24f, 1}, kSkins[3], {0.10f, 0.08f, 0.08f, 1}},
    {{0.78f, 0.55f, 0.92f, 1}, {0.22f, 0.22f, 0.28f, 1}, kSkins[0], {0.95f, 0.80f, 0.45f, 1}},
    {{0.95f, 0.95f, 0.95f, 1}, {0.40f, 0.55f, 0.85f, 1}, kSkins[2], {0.45f, 0.25f, 0.15f, 1}},
}};

/// A figure's animatable parts (see Parts::Rig): the legs hang from the hips, the body stands on
/// them and carries the arms and the head. Details are added to `body` and `head`.
struct Figure {
  GameObject* body;
  GameObject* head;
};

/// A mesh placed where the model space says, under a pivot at `pivot` (model space too).
GameObject* MeshAt(GameObject* part, glm::vec3 pivot, MeshHandle mesh, glm::vec3 modelPos, glm::vec3 scale,
                   glm::vec4 color, glm::quat rot, std::string name) {
  return Mesh(part, mesh, modelPos - pivot, scale, color, rot, std::move(name));
}

/// Legs, body, arms and head of a chunky toy figure.
Figure BuildFigure(GameObject* root, glm::vec4 top, glm::vec4 legs, glm::vec4 skin) {
  const glm::quat none(1, 0, 0, 0);
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 hip = Rig::kRightHipPivot * glm::vec3(side, 1, 1);
    GameObject* leg = Group(root, side > 0 ? Rig::kRightLeg : Rig::kLeftLeg, hip);
    MeshAt(leg, hip, Meshes::Capsule(0.5f), {hip.x, 0.28f, 0}, {0.22f, 0.56f, 0.24f}, legs, none, "Leg");
  }
  GameObject* body = Group(root, Rig::kBody, Rig::kBodyPivot);
  MeshAt(body, Rig::kBodyPivot, Meshes::RoundedBox(0.5f), {0, 0.82f, 0}, {0.58f, 0.66f, 0.40f}, top, none, "Torso");
  for (float side : {-1.0f, 1.0f}) {
    // The arm hangs slightly outward; its pivot is the centre of its rounded top, so a swing
    // turns it in the shoulder without the top poking out of the torso.
    const glm::vec3 centre{0.36f * side, 0.84f, 0.02f};
    const glm::quat tilt = Euler(0, 0, 8.0f * side);
    const glm::vec3 shoulder = centre + tilt * glm::vec3(0, 0.22f, 0);
    GameObject* arm = Group(body, side > 0 ? Rig::kRightArm : Rig::kLeftArm, shoulder - Rig::kBodyPivot);
    MeshAt(arm, shoulder, Meshes::Capsule(0.5f), centre, {0.17f, 0.56f, 0.17f}, top, tilt, "Arm");
  }
  GameObject* head = Group(body, Rig::kHead, Rig::kHeadPivot - Rig::kBodyPivot);
  MeshAt(head, Rig::kHeadPivot, Meshes::Sphere(8), {0, 1.40f, 0}, glm::vec3(0.46f), skin, none, "Face");
  root->AddComponent<BlobShadow>(0.45f, 0.4f);
  return {body, head};
}

void CarryPoints(GameObject* root) {
  Group(root, Rig::kStackBase, Rig::kStackBasePosition);
  Group(root, "TakePoint", Rig::kTakePointPosition);
}
}  // namespace

GameObject* Worker(Transform* parent) {
  GameObject* root = Root(parent, "Worker");
  const Figure f = BuildFigure(root, kOverallsBlue, Shade(kOverallsBlue, 0.75f), kSkins[0]);
  // Overall bib and straps read as "worker" from above.
  MeshAt(f.body, Rig::kBodyPivot, Meshes::RoundedBox(0.3f), {0, 0.95f, 0.19f}, {0.40f, 0.30f, 0.06f},
         Shade(kOverallsBlue, 1.15f), {}, "Bib");
  MeshAt(f.head, Rig::kHeadPivot, Meshes::Sphere(8), {0, 1.55f, 0}, {0.52f, 0.30f, 0.52f}, kHardHatYellow, {}, "HardHat");
  MeshAt(f.head, Rig::kHeadPivot, Meshes::Cylinder(16), {0, 1.52f, 0.04f}, {0.60f, 0.04f, 0.62f}, kHardHatYellow, {},
         "Brim");
  // Back-frame: two rails and a shelf on which the stack rests. It stays on the root, beside the
  // stack base, so both ride the same bob and the stack never sinks into the shelf.
  GameObject* frame = Group(root, Rig::kBackFrame, Rig::kBackFramePosition);
  for (float x : {-0.2f, 0.2f}) Mesh(frame, Meshes::Box(), {x, 0.9f, 0}, {0.06f, 0.9f, 0.06f}, kDarkMetal, {}, "Rail");
  Mesh(frame, Meshes::Box(), {0, 0.56f, -0.14f}, {0.5f, 0.05f, 0.32f}, kDarkMetal, {}, "Shelf");
  CarryPoints(root);
  return root;
}

int ClientOutfitCount() { return static_cast<int>(kOutfits.size()); }

GameObject* Client(Transform* parent, int outfitIndex) {
  const int n = ClientOutfitCount();
  const Look& look = kOutfits[static_cast<std::size_t>(((outfitIndex % n) + n) % n)];
  GameObject* root = Root(parent, "Client");
  const Figure f = BuildFigure(root, look.shirt, look.trousers, look.skin);
  MeshAt(f.head, Rig::kHeadPivot, Meshes::Sphere(8), {0, 1.50f, -0.03f}, {0.48f, 0.30f, 0.48f}, look.hair, {}, "Hair");
  return root;
}

GameObject* Helper(Transform* parent) {
  GameObject* root = Root(parent, "Helper");
  const Figure f = BuildFigure(root, {0.30f, 0.32f, 0.38f, 1}, {0.26f, 0.28f, 0.34f, 1}, kSkins[1]);
  MeshAt(f.body, Rig::kBodyPivot, Meshes::RoundedBox(0.45f), {0, 0.86f, 0}, {0.62f, 0.50f, 0.44f}, kVestOrange, {},
         "Vest");
  MeshAt(f.body, Rig::kBodyPivot, Meshes::Box(), {0, 0.82f, 0.225f}, {0.62f, 0.06f, 0.01f}, {0.95f, 0.95f, 0.7f, 1}, {},
         "Stripe");
  MeshAt(f.head, Rig::kHeadPivot, Meshes::Sphere(8), {0, 1.55f, 0}, {0.50f, 0.26f, 0.50f}, kVestOrange, {}, "Cap");
  CarryPoints(root);
  return root;
}

}  // namespace Content::Models
