#pragma once
// The factory level: initialises the factory, restores (or on a first start creates) the
// level snapshot, then initialises the player.
#include <memory>
#include <string>

#include "framework/level_base.h"
#include "persistence/restorable.h"

class BuyButtonsController;
class Factory;
namespace Gameplay::Balance {
class GameBalance;
}

namespace GameFramework {

class GameDataBase;

class GameLevel : public LevelBase {
 public:
  explicit GameLevel(Factory* factory = nullptr, InitializablePlayer* player = nullptr);
  ~GameLevel() override;

  void Initialize() override;
  /// Takes a snapshot of the active restorable components under this object and stores it.
  void Save();
  /// The snapshot text of the active restorable components now.
  std::string Snapshot() const;
  /// Restores the stored snapshot; on a first start (nothing stored) initialises the level
  /// and takes the first snapshot.
  void Restore();
  /// Start coins (replacing whatever the record holds) and hidden lines.
  void FirstStartInitialization();
  /// Money collected by the player; the coins saturate at the top of their range.
  void GetMoney(int count);

  Factory* GetFactory() const { return _factory; }
  void SetFactory(Factory* factory) { _factory = factory; }
  /// Which line's buy button is offered; made when the level is initialised.
  BuyButtonsController* BuyButtons() const { return _buyButtons.get(); }
  /// The snapshot parsed at level start.
  const RestorableDataModels& GetRestorableDataModels() const { return _restorableDataModels; }

 private:
  void CollectRestorables(std::vector<IRestorable*>& out) const;
  void OnDestroy() override;

  /// Every restorable under the level, hidden ones too, in hierarchy order: gathered once, so
  /// that the snapshot each save takes only checks which are active.
  mutable std::vector<IRestorable*> _allRestorables;
  // A save's snapshot is gathered and written into these, which keep their room from save to save.
  mutable std::vector<IRestorable*> _saveRestorables;
  mutable RestorableDataViews _saveViews;
  mutable std::string _saveText;
  /// The snapshot text (as Snapshot), written into _saveText.
  const std::string& SnapshotForSave() const;
  mutable bool _restorablesGathered = false;
  /// Opens the closed lines whose price is paid and makes the stage record follow the open lines.
  void AgreeWithPrices();
  /// A stored start position that no save zone of the level gives is dropped.
  void CheckStartPosition();

  Factory* _factory;
  std::unique_ptr<BuyButtonsController> _buyButtons;
  GameDataBase* _gameDataBase = nullptr;
  const Gameplay::Balance::GameBalance* _gameBalance = nullptr;
  RestorableDataModels _restorableDataModels;
};

}  // namespace GameFramework
