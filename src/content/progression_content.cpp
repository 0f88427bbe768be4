#include "content/progression_content.h"

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "arcade/player_ground_buttons_sensor.h"
#include "balance/upgrade_ground_button_controller.h"
#include "clients/client_money.h"
#include "clients/shop_builders.h"
#include "framework/ui_motion.h"
#include "content/game_app.h"
#include "content/game_assets.h"
#include "content/level_scene.h"
#include "content/line_content.h"
#include "content/models/model_parts.h"
#include "content/models/models.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "lines/assembly_line_definition.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/world_label.h"
#include "stages/ground_buy_button_builder.h"
#include "stages/ground_button_buy_controller.h"
#include "stages/ground_button_buy_view.h"
#include "ui/player_upgrade_sensor.h"

namespace Content {

namespace {

using Engine::BuildScope;
using Engine::GameObject;
using Engine::Transform;

/// Radius of the widest actor that uses pads (the worker's body is 0.35 m), metres: the trigger
/// volume stays inside the leave radius by that much, so whoever overlaps it stands on the pad.
constexpr float kPadActorRadius = 0.45f;
/// Metres from the rearmost station back to the upgrade pad, which stands in the line of the
/// walkway between the drop zones and the stocks: nothing tall is between it and the camera.
/// Far enough back that a worker coming up the walkway to the rear stock's pad from behind
/// (3.5 m out) does not brush it and open the dialog on the way.
constexpr float kUpgradePadBehindStock = 5.0f;
/// Metres above a pad of its label: over the head of the worker standing on it.
constexpr float kLabelHeight = 2.4f;
constexpr glm::vec4 kCoinGold{1.0f, 0.78f, 0.16f, 1.0f};


/// A gold coin inlaid in the pad, flush with its ring: the buy button's icon. Kept flat, so
/// the worker standing on the button is drawn over it, not cut off at the ankles.
void CoinIcon(Transform* pad) {
  namespace P = Models::Parts;
  GameObject* icon = GameObject::Create("CoinIcon", pad);
  P::Mesh(icon, Engine::Meshes::Cylinder(24), {0, 0.07f, 0}, {0.8f, 0.02f, 0.8f}, kCoinGold, {}, "Coin");
  P::Mesh(icon, Engine::Meshes::Cylinder(24), {0, 0.082f, 0}, {0.56f, 0.006f, 0.56f}, {1.0f, 0.88f, 0.42f, 1.0f}, {},
          "Face");
}

/// An upward arrow on the pad: the upgrade pad's icon.
void ArrowIcon(Transform* pad, glm::vec4 color) {
  namespace P = Models::Parts;
  GameObject* icon = GameObject::Create("ArrowIcon", pad);
  // Flat on the floor, pointing to the back of the hall (up the screen): a line stands turned
  // half round, so that is its own -z.
  P::Mesh(icon, Engine::Meshes::Box(), {0, 0.13f, 0.12f}, {0.22f, 0.06f, 0.5f}, color, {}, "Shaft");
  const glm::quat left = glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 1, 0));
  const glm::quat right = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  P::Mesh(icon, Engine::Meshes::Box(), {-0.13f, 0.13f, -0.2f}, {0.2f, 0.06f, 0.5f}, color, left, "Left");
  P::Mesh(icon, Engine::Meshes::Box(), {0.13f, 0.13f, -0.2f}, {0.2f, 0.06f, 0.5f}, color, right, "Right");
}

/// The note that flies from the worker into a button being paid.
Engine::Prefab PaymentNotePrefab() {
  return {"PaymentNote", [](Transform* parent) {
            GameObject* go = GameObject::Create("PaymentNote", parent);
            Models::MoneyNote(&go->GetTransform());
            return go;
          }};
}

GroundButtonBuyController* BuildBuyButton(Transform* parent, const Gameplay::AssemblyLineDefinition& def,
                                          glm::vec3 at, const ProgressionLayout& layout) {
  BuildScope scope;  // the pad's look and volume are in place before the button wakes
  GroundBuyButtonDef d;
  d.tag = def.buyButton;
  d.position = at;
  d.triggerDistance = layout.buyButtonDistance;
  d.labelSize = layout.labelSize;
  d.labelOffset = {0.0f, kLabelHeight, 0.0f};
  GroundButtonBuyController* button = BuildGroundBuyButton(parent, d);
  GameObject* go = button->GetGameObject();
  GameObject* pad = Models::GroundPad(&go->GetTransform(), def.theme, Models::PadIcon::None);
  pad->GetTransform().SetLocalScale(glm::vec3(layout.buyButtonScale));
  CoinIcon(&pad->GetTransform());
  AddPadVolume(go, layout.buyButtonDistance);
  if (auto* view = go->GetComponent<GroundButtonBuyView>()) {
    view->_buttonImage = &pad->GetTransform();
    view->_touchScaleFactor = 0.92f;
    view->_scaleDuration = 0.12f;
    // The ring around the price is the hold timer: always drawn, filled while the worker waits.
    for (Engine::WorldLabel* label : {view->_priceView, view->_notInteractablepriceView})
      if (label) label->ShowRing = true;
  }
  if (auto* pulse = go->GetComponent<GameUI::PulseByScale>()) pulse->_target = &pad->GetTransform();
  return button;
}

}  // namespace

const ProgressionLayout& DefaultProgressionLayout() {
  static const ProgressionLayout layout;
  return layout;
}

glm::vec3 UpgradePadPosition(const LineLayout& layout, int feeds) {
  const float rearStation = layout.lastStationZ - layout.productSpacing * static_cast<float>(std::max(feeds, 1) - 1);
  return {(layout.zoneX + layout.stockX) * 0.5f, 0.0f, rearStation - kUpgradePadBehindStock};
}

void BuildLineBuyButtons(LevelParts& parts) {
  if (!parts.factory) return;
  const ProgressionLayout& layout = DefaultProgressionLayout();
  Transform* factoryT = &parts.factory->GetTransform();
  for (std::size_t i = 0; i < parts.greenZones.size(); ++i) {
    if (!parts.greenZones[i]) continue;
    // A sibling of the green zone, not its child: the zone is scaled to the line's area.
    glm::vec3 at = parts.greenZones[i]->GetTransform().Position();
    at.y = 0.0f;
    parts.factory->SetBuyButton(static_cast<int>(i), BuildBuyButton(factoryT, parts.lineTable[i], at, layout));
  }
  if (!parts.player) return;
  auto* sensor = parts.player->GetComponent<IdleArcadeFramework::Player::PlayerGroundButtonsSensor>();
  if (!sensor) return;
  PaymentFXSettings fx;
  fx.coin = PaymentNotePrefab();
  fx.poolSize = 8;  // a payment step every 0.3 s, each in flight for 0.5 s
  sensor->_payFX = BuildMoneyPaymentFX(&parts.player->GetTransform(), fx);
}

void BuildUpgradePads(LevelParts& parts) {
  const ProgressionLayout& layout = DefaultProgressionLayout();
  const LineLayout& lineLayout = DefaultLineLayout();
  const GameAssets* assets = Assets();
  const auto* playerList = assets ? assets->settings.UpgradeList("Player") : nullptr;
  for (std::size_t i = 0; i < parts.lines.size(); ++i) {
    AssemblyLine* line = parts.lines[i];
    const auto* def = line ? &parts.lineTable[i] : nullptr;
    if (!def) continue;
    BuildScope scope;
    GameObject* go = GameObject::Create("UpgradePad", &line->GetTransform());
    go->GetTransform().SetLocalPosition(UpgradePadPosition(lineLayout, static_cast<int>(def->feeds.size())));
    GameObject* pad = Models::GroundPad(&go->GetTransform(), def->theme);
    ArrowIcon(&pad->GetTransform(), glm::vec4(1.0f));
    AddPadVolume(go, layout.upgradePadDistance);
    auto* controller = go->AddComponent<Gameplay::Balance::UpgradeGroundButtonController>();
    controller->_playerUpgradeListModel = playerList;
    controller->_upgradeListModel = assets ? assets->settings.UpgradeList(std::string(def->assetName)) : nullptr;
    auto* button = go->AddComponent<GameUI::UpgradeGroundButton>();
    button->_controller = controller;
    button->_triggerDistance = layout.upgradePadDistance;
    button->_buttonImage = &pad->GetTransform();
    button->_touchScaleFactor = 0.92f;
    button->_scaleDuration = 0.12f;
    auto* label = go->AddComponent<Engine::WorldLabel>();
    label->Offset = {0.0f, kLabelHeight, 0.0f};
    label->FontSize = layout.labelSize * 0.7f;
    label->SetText("UPGRADE");
  }
  if (parts.player && !parts.player->GetComponent<GameUI::PlayerUpgradeSensor>()) {
    BuildScope scope;
    parts.player->AddComponent<GameUI::PlayerUpgradeSensor>();
  }
}

void AddPadVolume(GameObject* go, float distance) {
  auto* volume = go->AddComponent<Engine::SphereCollider>();
  volume->SetRadius(std::max(0.1f, distance - kPadActorRadius));
  volume->SetCenter({0, 0.5f, 0});
  volume->SetTrigger(true);
}

}  // namespace Content
