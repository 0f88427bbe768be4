#include "factory/assembly_line.h"

#include <glm/vec3.hpp>

#include "arcade/items_spawner.h"
#include "factory/assembly_line_controller.h"
#include "factory/assembly_product.h"
#include "factory/finished_goods_receiver.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "framework/initializable_component.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

AssemblyLine::AssemblyLine(std::string keyName, Engine::GameObject* greenZone)
    : Restorable(std::move(keyName)), _greenZone(greenZone) {}

void AssemblyLine::Awake() {
  if (_finishedGoodsWarehouse)
    _links.Add(_finishedGoodsWarehouse->OnAddNewItem(), [this](AssemblyProduct* p) { ItemInShop(p); }, this);
  // Every line starts hidden, whatever the scene says; the factory's restore reopens it.
  GetGameObject()->SetActive(false);
}

void AssemblyLine::Start() {
  if (auto* services = GameFramework::GameSystems::Services()) {
    _playerData = services->Resolve<GameFramework::PlayerData>();
  }
}

void AssemblyLine::OnDestroy() {
  _links.RemoveAll();
  if (_events) _events->Unsubscribe<GameFramework::GameEvents::NewProductMessageClose>(this, &AssemblyLine::FirstActivationActions);
}

void AssemblyLine::SetIsActive(bool active) {
  _isActive = active;
  if (active) GetGameObject()->SetActive(true);
  if (_greenZone) _greenZone->SetActive(!active);
}

void AssemblyLine::OnEnable() {
  Activated.Invoke(*this);
  Engine::Transform& t = GetTransform();
  t.SetLocalScale(glm::vec3(1.0f, 0.0f, 1.0f));
  Engine::Tweens::Scale(t, glm::vec3(1.0f), GrowSeconds)
      .SetEase(Engine::Ease::OutElastic)
      .SetTarget(GetGameObject())
      .OnComplete([this] { StartSystems(); });
  if (_fistActivation) {
    if (_firstActivationFX) _firstActivationFX->SetActive(true);
    if (!_events)
      if (auto* services = GameFramework::GameSystems::Services()) _events = services->Resolve<GameFramework::Events>();
    if (_events) _events->Subscribe<GameFramework::GameEvents::NewProductMessageClose>(this, &AssemblyLine::FirstActivationActions);
  }
}

void AssemblyLine::StartSystems() {
  for (IdleArcadeFramework::ItemsSpawner* spawner : _itemsSpawners)
    if (spawner && !spawner->IsInitialized()) spawner->Initialize();
  if (_assemblyLineController) {
    _assemblyLineController->Initialize(this);
    if (!_builtSubscribed) {
      _links.Add(_assemblyLineController->OnProductBuilt, [this](AssemblyProduct* p) { OnProductBuilt(p); }, this);
      _builtSubscribed = true;
    }
  }
  if (auto* npc = dynamic_cast<Engine::Component*>(_npcController))
    if (npc->GetGameObject()->ActiveInHierarchy()) _npcController->Initialize();
  _opened = true;
  OnOpened.Invoke(*this);
}

void AssemblyLine::ShowHelpCamera(HelpCameraModel& camera, HelpCameraTarget onTarget) {
  if (IsActiveAndEnabled()) {
    StartRoutine(camera.Show(std::move(onTarget)));
  } else if (onTarget) {
    onTarget();  // a hidden line shows no camera, but what the camera leads to still happens
  }
}

void AssemblyLine::FirstActivationActions(const GameFramework::EventPtr& record) {
  auto* closed = dynamic_cast<const GameFramework::GameEvents::NewProductMessageClose*>(record.get());
  if (!closed || closed->ProductName != _firstProductionName) return;
  ShowHelpCamera(_stockHelpCamera);
  if (auto* tutorial = GetComponent<ILineTutorial>()) tutorial->StartTutorial();
}

void AssemblyLine::ItemInShop(AssemblyProduct*) {
  if (!_fistActivation) return;
  ShowHelpCamera(_shopHelpCamera);
  OnShopFirstActivation.Invoke();
}

void AssemblyLine::OnProductBuilt(AssemblyProduct* product) {
  if (!product) return;
  // Off the belt first: a product left under it would slide with every later run of the belt,
  // on its way to the row and parked alike.
  product->GetTransform().SetParent(nullptr, true);
  if (_finishedGoodsWarehouse && _finishedGoodsWarehouse->TakeProduct(product, _productMoveSpline)) return;
  ++_soldOnTheSpot;
  if (_playerData) _playerData->SetCoins(_playerData->Coins() + _productionCost);
  product->ReturnToPool();
}
