#pragma once
// One production line: closed (hidden, its green zone shown) until bought, then it rises with
// a short grow animation and its systems start. Its snapshot key is the key of its definition
// in the line table (lines/), which ties it to a stage, a buy button and its feeds.
#include <string>

#include "persistence/restorable.h"
#include "platform/core/signal.h"

namespace Engine {
class GameObject;
}
namespace GameFramework {
class PlayerData;
}

class AssemblyLine : public GameFramework::Restorable {
 public:
  static constexpr float GrowSeconds = 1.0f;  ///< the rise of a line that opens

  explicit AssemblyLine(std::string keyName, Engine::GameObject* greenZone = nullptr);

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

  /// Each time the line's object becomes active.
  Engine::Signal<AssemblyLine&> Activated;
  /// When the rise has finished: the line's stocks, controller and clients start here.
  Engine::Signal<AssemblyLine&> OnOpened;
  /// Each time a product of a line bought since launch reaches the warehouse.
  Engine::Signal<> OnShopFirstActivation;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  Engine::GameObject* _greenZone;
  bool _isActive = false;
  int _productionCost = 0;
  bool _fistActivation = false;
  bool _opened = false;
  GameFramework::PlayerData* _playerData = nullptr;
};
