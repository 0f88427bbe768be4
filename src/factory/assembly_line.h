#pragma once
// One production line: closed (hidden, its green zone shown) until bought, then it rises with
// a short grow animation and its systems start: its stocks, its controller and conveyor, and
// its clients. Finished products go to the warehouse (or are sold on the spot when it does not
// take them). Its snapshot key is the key of its definition in the line table (lines/), which
// ties it to a stage, a buy button and its feeds.
//
// Its record in the level snapshot keeps what the player sees as theirs (line_state.h): read at
// level start, it is laid out again once the line has risen and its systems run. A record
// written before lines kept anything (empty) changes nothing.
#include <optional>
#include <string>
#include <vector>

#include "factory/help_camera_model.h"
#include "factory/line_state.h"
#include "factory/signal_links.h"
#include "framework/events.h"
#include "persistence/restorable.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace Engine {
class GameObject;
class SplinePath;
}  // namespace Engine
namespace GameFramework {
class IInitializableComponent;
class PlayerData;
}  // namespace GameFramework
namespace IdleArcadeFramework {
class ItemsSpawner;
class PortableItemUnloadedZone;
}
class AssemblyLineController;
class AssemblyProduct;
class IFinishedGoodsWarehouse;

/// Started on a line bought in this launch once its first production popup is closed (the
/// tutorial of the line implements it; it also starts itself on a line restored open whose
/// tutorial was never played).
class ILineTutorial {
 public:
  virtual ~ILineTutorial() = default;
  virtual void StartTutorial() = 0;
};

class AssemblyLine : public GameFramework::Restorable {
 public:
  static constexpr float GrowSeconds = 1.0f;  ///< the rise of a line that opens

  explicit AssemblyLine(std::string keyName, Engine::GameObject* greenZone = nullptr);

  // Designer data.
  std::vector<IdleArcadeFramework::ItemsSpawner*> _itemsSpawners;  ///< the line's part and paint stocks
  AssemblyLineController* _assemblyLineController = nullptr;
  GameFramework::IInitializableComponent* _npcController = nullptr;  ///< the line's clients; optional
  IFinishedGoodsWarehouse* _finishedGoodsWarehouse = nullptr;        ///< where finished products go; optional
  Engine::SplinePath* _productMoveSpline = nullptr;                  ///< path of finished products to the warehouse
  HelpCameraModel _stockHelpCamera, _shopHelpCamera, _lineButtonHelpCamera;
  Engine::GameObject* _firstActivationFX = nullptr;                  ///< celebration shown when bought; optional
  /// Product name of the first entry of the production popup settings: closing that popup
  /// starts the stock camera and the tutorial of a line bought in this launch.
  std::string _firstProductionName;

  bool IsActive() const { return _isActive; }
  /// Opening shows the line (and plays its rise); the green zone follows the flag. Setting
  /// false does not hide the line.
  void SetIsActive(bool active);
  int ProductionCost() const { return _productionCost; }
  void SetProductionCost(int coins) { _productionCost = coins; }
  /// True once the line was bought since the game was launched (not saved).
  bool FistActivation() const { return _fistActivation; }
  void SetFistActivation(bool value) { _fistActivation = value; }
  Engine::GameObject* GreenZone() const { return _greenZone; }
  void SetGreenZone(Engine::GameObject* zone) { _greenZone = zone; }
  /// Whether the rise has finished and the line's systems were started.
  bool IsOpened() const { return _opened; }
  AssemblyLineController* LineController() const { return _assemblyLineController; }
  HelpCameraModel& StockHelpCamera() { return _stockHelpCamera; }
  HelpCameraModel& ShopHelpCamera() { return _shopHelpCamera; }
  HelpCameraModel& LineButtonHelpCamera() { return _lineButtonHelpCamera; }
  /// Runs a help camera of this line (as a routine of the line), then `onTarget`.
  void ShowHelpCamera(HelpCameraModel& camera, HelpCameraTarget onTarget = {});
  /// Products sold on the spot because the warehouse did not take them, since launch.
  int SoldOnTheSpot() const { return _soldOnTheSpot; }

  // The line's record in the level snapshot.
  GameFramework::RestorableDataModel& ToRestorableModel() override;
  void RestoreByString(const std::string& serializedData) override;
  /// What the record keeps now; a record read at level start and not laid out yet is kept as read.
  AssemblyLineSerializeModel SaveState();
  /// A record read and waiting for the line to open.
  bool HasStateToRestore() const { return _restored.has_value(); }
  /// Room per place of a record that can be trusted: more than this many parked products or
  /// parts in one bunker is damage, not play.
  static constexpr int kMaxRecordCount = 1000;

  /// A finished product leaves the last machine: to the warehouse, else sold for ProductionCost.
  void OnProductBuilt(AssemblyProduct* product);
  /// A product of this line has reached the warehouse.
  void ItemInShop(AssemblyProduct* product);
  void FirstActivationActions(const GameFramework::EventPtr& record);

  /// Each time the line's object becomes active.
  Engine::Signal<AssemblyLine&> Activated;
  /// When the rise has finished and the line's own systems have started.
  Engine::Signal<AssemblyLine&> OnOpened;
  /// Each time a product of a line bought since launch reaches the warehouse.
  Engine::Signal<> OnShopFirstActivation;
  /// Each time a product of this line reaches the warehouse, bought in this launch or restored
  /// open (the tutorial's pay step waits for it on either).
  Engine::Signal<> OnProductInShop;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void StartSystems();
  /// Lays out the record read at level start: bunkers, parked products, the pile.
  void ApplyRestoredState();
  /// A product of this line's pool, finished in `color`, out in the world.
  AssemblyProduct* FinishedProduct(glm::vec4 color);

  Engine::GameObject* _greenZone;
  bool _isActive = false;
  int _productionCost = 0;
  bool _fistActivation = false;
  bool _opened = false;
  bool _builtSubscribed = false;
  int _soldOnTheSpot = 0;
  /// Fills `m` with what the record keeps now (as SaveState), over what it held: a save reuses its room.
  void SaveStateInto(AssemblyLineSerializeModel& m);
  AssemblyLineSerializeModel _saveModel;  ///< the record as last saved
  std::optional<AssemblyLineSerializeModel> _restored;  ///< read at level start, laid out once the line runs
  /// Its drop zones and its shop's pile, found once: every save reads them.
  std::vector<IdleArcadeFramework::PortableItemUnloadedZone*> _zones;
  ILineMoneyPile* _pile = nullptr;
  bool _partsFound = false;
  void FindStateParts();
  GameFramework::PlayerData* _playerData = nullptr;
  GameFramework::Events* _events = nullptr;
  SignalLinks _links;
};
