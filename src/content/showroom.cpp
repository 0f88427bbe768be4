/*
 * Lays out a fixed display of the game's models: a bicycle line with stocks and pads, finished
 * vehicles, money, people and a following camera. One function builds the whole scene at
 * hard-coded world positions, and a second registers it with a world by name. Small helpers pose
 * an object, fill a crate with a grid of items and look up a line's colour. Models are made
 * without a parent, then posed, and some are recoloured through their child renderers.
 */
#include "content/showroom.h"

#include "content/models/models.h"
#include "lines/assembly_line_definition.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "platform/render/virtual_camera.h"

namespace Content {
using namespace Engine;
namespace M = Content::Models;

namespace {
// Returns the object it was given, so a model can be created, posed and kept or searched in one
// expression. The yaw is in degrees about the vertical axis.
GameObject* Place(GameObject* o, glm::vec3 pos, float yawDeg = 0) {
  o->GetTransform().SetPositionAndRotation(pos, glm::quat(glm::radians(glm::vec3(0, yawDeg, 0))));
  return o;
}
// Items become children of the crate's "Items" node, which must exist. Rows and columns are
// centred on it while layers rise from its origin: three columns 0.5 apart sit at -0.5, 0 and 0.5.
// `make` receives a running index, columns fastest, then rows, then layers.
void StackItems(GameObject* crate, int rows, int cols, int layers, float spacing, float height,
                GameObject* (*make)(Transform*, int)) {
  Transform* items = crate->GetTransform().Find("Items");
  int n = 0;
  for (int l = 0; l < layers; ++l)
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c, ++n) {
        GameObject* it = make(items, n);
        it->GetTransform().SetLocalPosition(
            {(static_cast<float>(c) - (cols - 1) * 0.5f) * spacing, static_cast<float>(l) * height,
             (static_cast<float>(r) - (rows - 1) * 0.5f) * spacing});
      }
}
// A stage without a line definition falls back to the unpainted colour, so callers need no null
// check.
glm::vec4 LineTheme(GameStagesType stage) {
  const Gameplay::AssemblyLineDefinition* line = Gameplay::FindAssemblyLineDefinition(stage);
  return line ? line->theme : M::kUnpainted;
}
}  // namespace

void BuildShowroom() {
  World& world = World::Current();
  world.Module<Renderer>().SetClearColor({0.80f, 0.85f, 0.90f, 1});

  GameObject* sun = GameObject::Create("Directional Light");
  sun->GetTransform().LookAt(DirectionalLight::DefaultDirection());
  sun->AddComponent<DirectionalLight>();

  M::Floor(nullptr, {28, 36});

  // The bicycle line: the belt runs toward the camera with the machines on its right (+x)
  // and the stocks and pads beyond them.
  const glm::vec4 teal = LineTheme(GameStagesType::bicycle);
  Place(M::Conveyor(nullptr, 12), {-3, 0, -1});
  GameObject* product = Place(M::Bicycle(nullptr), {-3, 0.55f, 6.5f}, 180);
  product->GetTransform().Find("Body")->GetGameObject()->GetComponent<MeshRenderer>()->SetColor({0.95f, 0.35f, 0.45f, 1});
  GameObject* bare = Place(M::Bicycle(nullptr), {-3, 0.55f, 2.5f}, 180);
  // Hiding the wheels shows the frame as it looks beside the part machine, before they are fitted.
  bare->GetTransform().Find("Wheels")->GetGameObject()->SetActive(false);
  GameObject* painter = Place(M::PaintMachine(nullptr, teal), {-0.9f, 0, 6.5f});
  // The spray gets the same red as the bicycle next to it, slightly transparent.
  if (auto* spray = painter->GetComponentInChildren<ParticleSystem>()) {
    spray->SetStartColor({0.95f, 0.35f, 0.45f, 0.9f});
    spray->Play();
  }
  Place(M::PartMachine(nullptr, teal), {-0.9f, 0, 2.5f});

  // Stocks with their items, and pads in front of them.
  GameObject* cans = Place(M::StockCrate(nullptr, teal), {2.6f, 0, 6.5f});
  StackItems(cans, 3, 3, 2, 0.5f, 0.43f, [](Transform* p, int i) {
    // With three columns and three colours, index modulo 3 equals the column, so each column has a
    // single colour through all rows and layers.
    static const glm::vec4 palette[] = {{0.95f, 0.35f, 0.45f, 1}, {0.25f, 0.55f, 0.95f, 1}, {0.98f, 0.80f, 0.25f, 1}};
    return M::PaintCan(p, palette[i % 3]);
  });
  GameObject* wheels = Place(M::StockCrate(nullptr, teal), {2.6f, 0, 2.5f});
  StackItems(wheels, 2, 2, 3, 0.7f, 0.2f, [](Transform* p, int) { return M::Wheel(p); });
  Place(M::GroundPad(nullptr, teal), {4.8f, 0, 6.5f});
  Place(M::GroundPad(nullptr, teal), {4.8f, 0, 2.5f});

  // Repair tools in the middle; money pile and finished vehicles in front.
  GameObject* tools = Place(M::StockCrate(nullptr, {0.7f, 0.7f, 0.72f, 1}), {2.6f, 0, 10.5f});
  StackItems(tools, 2, 2, 2, 0.75f, 0.3f, [](Transform* p, int) { return M::RepairTools(p); });
  // Two piles of four notes: the remainder picks the pile, the integer quotient the height. Note 5
  // lies at x 1.9, y 0.13.
  for (int i = 0; i < 8; ++i)
    Place(M::MoneyNote(nullptr), {1.2f + (i % 2) * 0.7f, 0.065f * static_cast<float>(i / 2), -4.2f});
  Place(M::Motorcycle(nullptr), {-2.6f, 0, -4.6f}, 20)
      ->GetTransform().Find("Body")->GetGameObject()->GetComponent<MeshRenderer>()->SetColor(LineTheme(GameStagesType::motorcycle));
  GameObject* car = Place(M::OldCar(nullptr), {3.4f, 0, -6.6f}, -15);
  // The lambda returns its vector by value, and the loop keeps that temporary alive until it ends.
  // Only renderers whose first material is the paint are tinted, so the other parts keep their own
  // colours.
  for (MeshRenderer* r : [&] {
         std::vector<MeshRenderer*> v;
         car->GetComponentsInChildren(v);
         return v;
       }())
    if (r->GetMaterial(0).name == M::kPaintMaterial) r->SetColor(LineTheme(GameStagesType::oldCar));
  Place(M::Client(nullptr, 0), {-1.6f, 0, -6.2f}, 160);
  Place(M::Client(nullptr, 3), {-0.6f, 0, -7.0f}, 150);
  Place(M::Helper(nullptr), {1.4f, 0, 4.5f}, -90);

  // The worker with a stack of two cans on its back, and the camera following it.
  GameObject* worker = Place(M::Worker(nullptr), {0.4f, 0, -1.5f}, 0);
  // Cans are parented to the worker's stack node, so their offsets are local to it.
  Transform* stack = worker->GetTransform().Find("StackBase");
  for (int i = 0; i < 2; ++i)
    M::PaintCan(stack, {0.25f, 0.55f, 0.95f, 1})->GetTransform().SetLocalPosition({0, 0.42f * i, 0});

  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->AddComponent<Camera>();
  camGo->AddComponent<CameraBrain>();
  GameObject* followGo = GameObject::Create("Follow Camera");
  auto* follow = followGo->AddComponent<VirtualCamera>();
  follow->Follow = &worker->GetTransform();
  follow->FollowOffset = {0, 14, -10};
  follow->FieldOfView = 50;
  // Comes after the target and offset are set, since the snap depends on them.
  follow->SnapToTarget();
}

// The builder takes no world and works on `World::Current()`, so this world must be the current
// one when the scene is built.
void RegisterShowroom(World& world) { world.RegisterScene("Showroom", BuildShowroom); }

}  // namespace Content
