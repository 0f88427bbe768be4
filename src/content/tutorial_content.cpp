/*
 * Adds the tutorial director and its step components to the first line's object and points them at
 * scene objects found by name. It first works out which item kinds feed paint and wheels, since
 * those kinds are part of the stock and drop zone names. Steps are made only for the kinds that
 * exist, then the pay, parking, repair and tools guides, and last the two help cameras. The line,
 * its pads and the tools station must already be built, because each lookup happens once.
 */
#include "content/tutorial_content.h"

#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "arcade/ground_button.h"
#include "arcade/items_stock.h"
#include "clients/shop_sell_point.h"
#include "content/level_scene.h"
#include "content/line_content.h"
#include "factory/assembly_line.h"
#include "factory/assembly_line_buld_machine.h"
#include "factory/factory.h"
#include "framework/initializable_player.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "tutorial/tutorial.h"
#include "tutorial/tutorial_steps.h"

namespace Content {

namespace {

using Engine::GameObject;
using Engine::Transform;

// Shared by the arrow, the ring and the pointer, so that the guides read as one set.
const glm::vec4 kArrowYellow{1.0f, 0.82f, 0.12f, 1.0f};
const glm::vec4 kArrowRim{0.95f, 0.45f, 0.08f, 1.0f};
constexpr float kArrowHeight = 1.2f;  // metres over the target of the arrow's tip: close enough to read as over its pad

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins. The root's own name is not tested. Returns null when nothing matches.
Transform* FindDeep(Transform& root, std::string_view name) {
  for (Transform* c : root.Children()) {
    if (c->GetGameObject()->Name() == name) return c;
    if (Transform* t = FindDeep(*c, name)) return t;
  }
  return nullptr;
}

/// A stock's pad of the line, by the kind of its parts.
Transform* StockPad(Transform& line, const std::string& kind) {
  // The name has to match the one the line's stock was built with; a renamed stock gives null
  // here, not an error.
  Transform* stock = line.Find("Stock " + kind);
  return stock ? stock->Find("StockPad") : nullptr;
}

/// The yellow arrow pointing down over its place: a head and a shaft, with an orange rim.
GameObject* BuildArrow(Transform* parent) {
  GameObject* arrow = GameObject::Create("TutorialArrow", parent);
  GameObject* visual = GameObject::Create("Visual", &arrow->GetTransform());
  // Head and shaft hang under this child, which is the part handed to the motion component. The
  // ring hangs on the arrow's root, so it is not part of that visual.
  visual->GetTransform().SetLocalPosition({0, kArrowHeight, 0});
  Transform* v = &visual->GetTransform();
  // Half a turn about x makes the upright cone point down.
  const glm::quat down = glm::angleAxis(glm::pi<float>(), glm::vec3(1, 0, 0));
  Engine::AddMeshChild(v, Engine::Meshes::Cone(24), {0, 0.5f, 0}, {1.15f, 0.9f, 1.15f}, kArrowYellow, down, "Head");
  Engine::AddMeshChild(v, Engine::Meshes::Cylinder(16), {0, 1.3f, 0}, {0.45f, 0.9f, 0.45f}, kArrowRim, {}, "Shaft");
  // A ring on the floor round the place, so the target reads also under the arrow.
  Engine::AddMeshChild(&arrow->GetTransform(), Engine::Meshes::Torus(0.1f), {0, 0.16f, 0}, {2.0f, 0.3f, 2.0f}, kArrowYellow, {},
                       "Ring");
  auto* motion = arrow->AddComponent<Tutorials::TargetArrowMotion>();
  motion->_visual = v;
  arrow->SetActive(false);
  return arrow;
}

/// The chevron at the worker's feet pointing along its +z, toward the target.
GameObject* BuildPointer(Transform* parent) {
  GameObject* pointer = GameObject::Create("TutorialPointer", parent);
  const glm::quat flat = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));  // the cone's tip along +z
  // Three sides make the cone a triangle. The quarter turn brings its local z upright, so the 0.08
  // z scale is what makes it flat on the floor.
  Engine::AddMeshChild(&pointer->GetTransform(), Engine::Meshes::Cone(3), {0, 0.06f, 1.05f}, {0.75f, 0.6f, 0.08f}, kArrowYellow, flat,
                       "Chevron");
  Engine::AddMeshChild(&pointer->GetTransform(), Engine::Meshes::Torus(0.1f), {0, 0.04f, 0}, {1.1f, 0.25f, 1.1f}, kArrowYellow, {},
                       "Ring");
  pointer->SetActive(false);
  return pointer;
}

}  // namespace

void BuildFirstLineTutorial(LevelParts& parts) {
  // The first line and the first table row are used as a pair, so both must exist and describe the
  // same line.
  if (parts.lines.empty() || !parts.lines.front() || parts.lineTable.empty()) return;
  AssemblyLine* line = parts.lines.front();
  const Gameplay::AssemblyLineDefinition& def = parts.lineTable.front();
  Transform& lineT = line->GetTransform();
  GameObject* lineGo = line->GetGameObject();

  std::string paintKind, wheelsKind;
  // The first feed of each part wins and later ones are ignored. A kind that stays empty means the
  // line has no such feed, and its step is left out below.
  for (const Gameplay::LineFeed& feed : def.feeds) {
    if (feed.part == Gameplay::LinePart::Paint && paintKind.empty()) paintKind = std::string(IdleArcadeFramework::GameItemsTypeName(feed.item));
    if (feed.part == Gameplay::LinePart::Wheels && wheelsKind.empty()) wheelsKind = std::string(IdleArcadeFramework::GameItemsTypeName(feed.item));
  }

  auto* tutorial = lineGo->AddComponent<Tutorials::Tutorial>();
  tutorial->_player = parts.player ? parts.player->GetComponent<GameFramework::Player>() : nullptr;
  tutorial->_assemblyLine = line;
  tutorial->_targetArrow = BuildArrow(&parts.level->GetTransform());
  tutorial->_targetPointer = BuildPointer(&parts.level->GetTransform());

  if (!paintKind.empty()) {
    auto* paint = lineGo->AddComponent<Tutorials::PaintTutorial>();
    paint->_stock = StockPad(lineT, paintKind);
    paint->_receiver = lineT.Find("DropZone " + paintKind);
    // Stays unset when the line has no wheels feed or no wheels pad.
    if (Transform* wheelsPad = wheelsKind.empty() ? nullptr : StockPad(lineT, wheelsKind))
      paint->_wheelsStockCollider = wheelsPad->GetGameObject()->GetComponent<Engine::Collider>();
    // Paint is pushed before wheels, which gives the order of the main steps.
    tutorial->_steps.push_back(paint);
  }
  if (!wheelsKind.empty()) {
    auto* wheels = lineGo->AddComponent<Tutorials::WheelsTutorial>();
    wheels->_stock = StockPad(lineT, wheelsKind);
    wheels->_receiver = lineT.Find("DropZone " + wheelsKind);
    tutorial->_steps.push_back(wheels);
  }
  ShopSellPoint* sell = lineGo->GetComponentInChildren<ShopSellPoint>(true);
  auto* pay = lineGo->AddComponent<Tutorials::PayTutorial>();
  // A line without a sell point leaves the pay step with a null target.
  pay->_payPoint = sell ? sell->SensorTransform() : nullptr;
  tutorial->_pay = pay;
  tutorial->_fullPark = lineGo->AddComponent<Tutorials::FullParkZoneTutorial>();
  // Searched from the level, not from the line, because the tools station is not one of the line's
  // own places.
  Transform* toolsPad = FindDeep(parts.level->GetTransform(), "ToolsPad");
  auto* repair = lineGo->AddComponent<Tutorials::RepairTutorial>();
  repair->_stock = toolsPad;
  // The repair guide ends at the paint drop zone, so a line without paint gives it no receiver.
  repair->_receiver = paintKind.empty() ? nullptr : lineT.Find("DropZone " + paintKind);
  tutorial->_repair = repair;

  // The tools tutorial: the line's machines, then the tools stock with its pad.
  auto* tools = lineGo->AddComponent<Tutorials::ToolsTutorial>();
  tools->_assemblyLine = line;
  // Fills the list that the machine shot below is framed from.
  lineGo->GetComponentsInChildren(tools->_buldMachines, true);
  // The help cameras go under the factory if there is one, otherwise under the level.
  Transform* cameras = parts.factory ? &parts.factory->GetTransform() : &parts.level->GetTransform();
  const std::string name(def.summaryName);
  std::vector<glm::vec3> shot;
  for (AssemblyLineBuldMachine* machine : tools->_buldMachines)
    if (machine) AddSpot(shot, machine->GetTransform().Position(), 1.6f, 2.6f);
  // Without machines there is nothing to frame, so no camera is made.
  if (!shot.empty()) tools->_machineCamera.Camera = HelpCamera(cameras, name + " MachineHelpCamera", shot);
  tools->_machineCamera.ShowDelay = 0.6f;
  // The list is reused; without this the machines would also be framed in the tools shot.
  shot.clear();
  if (toolsPad) {
    AddSpot(shot, toolsPad->Position(), 1.4f, 0.0f);
    // The pad's parent is taken as the stock itself, so the shot covers both the pad and the
    // stock.
    if (Transform* stock = toolsPad->Parent()) AddSpot(shot, stock->Position(), 1.4f, 1.8f);
    tools->_toolsCamera.Camera = HelpCamera(cameras, name + " ToolsHelpCamera", shot);
  }
  tools->_toolsCamera.ShowDelay = 0.3f;
}

}  // namespace Content
