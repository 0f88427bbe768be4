#include <cmath>

#include "content/models/model_parts.h"
#include "content/models/models.h"
#include "platform/render/particles.h"

namespace Content::Models {
using namespace Engine;
using namespace Parts;

GameObject* PaintMachine(Transform* parent, glm::vec4 theme) {
  GameObject* root = Root(parent, "PaintMachine");
  Caster(Mesh(root, Meshes::RoundedBox(0.2f), {0, 0.6f, 0}, {2.0f, 1.2f, 1.8f}, theme, {}, "Base"));
  Mesh(root, Meshes::RoundedBox(0.3f), {0, 1.22f, 0}, {1.7f, 0.1f, 1.5f}, Shade(theme, 1.2f), {}, "Top");
  // The tank stands on the walkway side (+x) with its window toward +z, where the camera is.
  GameObject* tank = Group(root, "Tank", {0.45f, 1.25f, 0});
  Caster(Mesh(tank, Meshes::Cylinder(20), {0, 0.6f, 0}, {0.8f, 1.2f, 0.8f}, {0.95f, 0.95f, 0.96f, 1}, {}, "Shell"));
  Mesh(tank, Meshes::Cylinder(20), {0, 1.24f, 0}, {0.86f, 0.08f, 0.86f}, kDarkMetal, {}, "Lid");
  Mesh(tank, Meshes::RoundedBox(0.4f), {0, 0.6f, 0.38f}, {0.34f, 0.9f, 0.06f}, {0.30f, 0.34f, 0.42f, 1}, {}, "Window");
  // The arm reaches over the belt (the machine's −x side, 1.9 m off) with the nozzle down; the
  // station's animation sweeps it along the product.
  Caster(Mesh(root, Meshes::Box(), {-0.45f, 2.0f, 0}, {0.24f, 1.6f, 0.24f}, kDarkMetal, {}, "Post"));
  GameObject* arm = Group(root, "Arm", {-0.45f, 2.75f, 0});
  Caster(Mesh(arm, Meshes::RoundedBox(0.5f), {-0.7f, 0, 0}, {1.7f, 0.22f, 0.26f}, kDarkMetal, {}, "Boom"));
  Mesh(arm, Meshes::Cone(12), {-1.45f, -0.25f, 0}, {0.34f, 0.4f, 0.34f}, theme, Euler(180, 0, 0), "Nozzle");
  GameObject* fx = Group(arm, "PaintFx", {-1.45f, -0.45f, 0});
  fx->GetTransform().SetLocalRotation(Euler(90, 0, 0));  // +z turned to point down
  constexpr Engine::ParticleSettings kSpray{.Loop = true, .RateOverTime = 60, .Lifetime = 0.5f, .StartSpeed = 3.5f,
                                            .Gravity = 2, .StartSize = 0.22f, .EndSize = 0.08f, .ConeAngle = 18,
                                            .EndAlpha = 0.2f};
  Engine::AddParticles(fx, kSpray);
  return root;
}

GameObject* PartMachine(Transform* parent, glm::vec4 theme) {
  GameObject* root = Root(parent, "PartMachine");
  Caster(Mesh(root, Meshes::RoundedBox(0.2f), {0, 0.55f, 0}, {1.8f, 1.1f, 1.6f}, theme, {}, "Base"));
  Mesh(root, Meshes::Box(), {0, 0.6f, 0.81f}, {1.4f, 0.14f, 0.02f}, Shade(theme, 0.7f), {}, "Stripe");
  GameObject* bunker = Group(root, "Bunker", {0.5f, 1.1f, 0});
  Caster(Mesh(bunker, Meshes::RoundedBox(0.15f), {0, 0.28f, 0}, {0.8f, 0.56f, 1.1f}, kMetal, {}, "Hopper"));
  Mesh(bunker, Meshes::Box(), {0, 0.57f, 0}, {0.64f, 0.02f, 0.94f}, kDarkMetal, {}, "Opening");
  // The arm turns about its post: toward the hopper (+x) to pick a part, over the belt (−x,
  // 1.9 m off) to put it in.
  GameObject* arm = Group(root, "Arm", {-0.5f, 1.1f, 0});
  Caster(Mesh(arm, Meshes::Cylinder(12), {0, 0.6f, 0}, {0.26f, 1.2f, 0.26f}, kDarkMetal, {}, "Post"));
  Caster(Mesh(arm, Meshes::RoundedBox(0.5f), {-0.7f, 1.2f, 0}, {1.6f, 0.2f, 0.22f}, kDarkMetal, {}, "Boom"));
  GameObject* gripper = Group(arm, "Gripper", {-1.4f, 1.0f, 0});
  Mesh(gripper, Meshes::Cylinder(12), {0, 0, 0}, {0.2f, 0.3f, 0.2f}, kHardHatYellow, {}, "Grip");
  Mesh(root, Meshes::Sphere(6), {0.75f, 1.25f, 0.65f}, glm::vec3(0.16f), {0.4f, 0.95f, 0.45f, 1}, {}, "Lamp");
  return root;
}

GameObject* StockCrate(Transform* parent, glm::vec4 theme) {
  GameObject* root = Root(parent, "StockCrate");
  Caster(Mesh(root, Meshes::RoundedBox(0.3f), {0, 0.08f, 0}, {1.8f, 0.16f, 1.8f}, Shade(theme, 0.8f), {}, "Pallet"));
  const glm::vec4 wall = theme;
  Caster(Mesh(root, Meshes::RoundedBox(0.4f), {0, 0.3f, 0.85f}, {1.8f, 0.4f, 0.1f}, wall, {}, "Wall"));
  Caster(Mesh(root, Meshes::RoundedBox(0.4f), {0, 0.3f, -0.85f}, {1.8f, 0.4f, 0.1f}, wall, {}, "Wall"));
  Caster(Mesh(root, Meshes::RoundedBox(0.4f), {0.85f, 0.3f, 0}, {0.1f, 0.4f, 1.6f}, wall, {}, "Wall"));
  Caster(Mesh(root, Meshes::RoundedBox(0.4f), {-0.85f, 0.3f, 0}, {0.1f, 0.4f, 1.6f}, wall, {}, "Wall"));
  Group(root, "Items", {0, 0.16f, 0});
  return root;
}

GameObject* Conveyor(Transform* parent, float length) {
  if (!std::isfinite(length) || length < 1) length = 1;
  GameObject* root = Root(parent, "Conveyor");
  const float mid = length * 0.5f;
  Caster(Mesh(root, Meshes::Box(), {0, 0.35f, mid}, {1.5f, 0.3f, length}, kDarkMetal, {}, "Frame"));
  for (float x : {-0.78f, 0.78f})
    Mesh(root, Meshes::RoundedBox(0.5f), {x, 0.55f, mid}, {0.1f, 0.14f, length}, kHardHatYellow, {}, "Rail");
  GameObject* belt = Mesh(root, Meshes::Box(), {0, 0.52f, mid}, {1.36f, 0.06f, length}, {0.22f, 0.23f, 0.27f, 1}, {},
                          "Belt");
  (void)belt;
  const int legs = static_cast<int>(length / 2.5f) + 1;
  for (int i = 0; i <= legs; ++i) {
    float z = length * static_cast<float>(i) / static_cast<float>(legs);
    z = std::fmin(std::fmax(z, 0.2f), length - 0.2f);
    for (float x : {-0.6f, 0.6f}) Mesh(root, Meshes::Box(), {x, 0.1f, z}, {0.12f, 0.2f, 0.12f}, kRubber, {}, "Leg");
  }
  for (float z : {0.0f, length})
    Mesh(root, Meshes::Cylinder(12), {0, 0.42f, z}, {0.36f, 1.4f, 0.36f}, kMetal, Parts::Euler(0, 0, 90), "Roller");
  return root;
}

GameObject* Floor(Transform* parent, glm::vec2 size) {
  size = glm::max(size, glm::vec2(1));
  GameObject* root = Root(parent, "Floor");
  Mesh(root, Meshes::Quad(), {0, 0, 0}, {size.x, 1, size.y}, {0.87f, 0.86f, 0.83f, 1}, {}, "Ground");
  // Soft tile lines every 4 m give the eye a sense of scale and motion.
  const glm::vec4 line{0.80f, 0.79f, 0.76f, 1};
  for (float x = -size.x * 0.5f + 4; x < size.x * 0.5f - 0.1f; x += 4)
    Mesh(root, Meshes::Quad(), {x, 0.003f, 0}, {0.08f, 1, size.y}, line, {}, "Line");
  for (float z = -size.y * 0.5f + 4; z < size.y * 0.5f - 0.1f; z += 4)
    Mesh(root, Meshes::Quad(), {0, 0.003f, z}, {size.x, 1, 0.08f}, line, {}, "Line");
  return root;
}

namespace {
/// A chevron flat on the pad with its tip at `tipZ`, pointing +z (`dir` 1) or −z (−1).
void Chevron(GameObject* sign, float tipZ, float dir, float arm, glm::vec4 color) {
  const float y = 0.085f, w = 0.12f, len = arm * 1.4142f;
  for (float side : {-1.0f, 1.0f})
    Mesh(sign, Meshes::RoundedBox(0.5f), {side * arm * 0.5f, y, tipZ - dir * arm * 0.5f}, {w, 0.03f, len + w * 0.5f},
         color, Euler(0, -45.0f * side * dir, 0), "Chevron");
}
void Bar(GameObject* sign, glm::vec3 at, glm::vec3 size, glm::vec4 color) {
  Mesh(sign, Meshes::RoundedBox(0.5f), {at.x, 0.085f, at.z}, {size.x, 0.03f, size.z}, color, {}, "Bar");
}
}  // namespace

GameObject* GroundPad(Transform* parent, glm::vec4 theme, PadIcon icon) {
  GameObject* root = Root(parent, "GroundPad");
  Mesh(root, Meshes::Cylinder(32), {0, 0.03f, 0}, {1.9f, 0.06f, 1.9f}, {0.97f, 0.97f, 0.95f, 1}, {}, "Pad");
  Mesh(root, Meshes::Torus(0.1f), {0, 0.07f, 0}, {1.9f, 0.6f, 1.9f}, theme, {}, "Ring");
  if (icon == PadIcon::Plate) {
    Mesh(root, Meshes::RoundedBox(0.4f), {0, 0.08f, 0}, {0.7f, 0.04f, 0.7f}, Shade(theme, 1.1f), {}, "Icon");
    return root;
  }
  if (icon == PadIcon::None) return root;
  // Signs in a dark shade of the line's colour on the light pad, turned so that world +z (up
  // the screen: the camera looks along +z) is their up.
  GameObject* sign = Group(root, "Icon");
  if (parent) sign->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
  const glm::vec4 ink = Shade(theme, 0.62f);
  if (icon == PadIcon::Take) {
    // Two crates of a pile, and an arrow rising from them.
    Bar(sign, {0, 0, -0.36f}, {0.66f, 0, 0.14f}, ink);
    Bar(sign, {0, 0, -0.17f}, {0.52f, 0, 0.14f}, ink);
    Bar(sign, {0, 0, 0.12f}, {0.13f, 0, 0.34f}, ink);
    Chevron(sign, 0.42f, 1.0f, 0.22f, ink);
  } else {
    // An arrow coming down into an open tray.
    Bar(sign, {0, 0, 0.24f}, {0.13f, 0, 0.34f}, ink);
    Chevron(sign, -0.06f, -1.0f, 0.22f, ink);
    Bar(sign, {0, 0, -0.38f}, {0.74f, 0, 0.12f}, ink);
    Bar(sign, {-0.33f, 0, -0.27f}, {0.12f, 0, 0.3f}, ink);
    Bar(sign, {0.33f, 0, -0.27f}, {0.12f, 0, 0.3f}, ink);
  }
  return root;
}

}  // namespace Content::Models
