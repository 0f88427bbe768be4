#pragma once
// The level's factory: wires its lines (one per row of the line table, in the table's order:
// bicycle, motorcycle, old car) to the economy, stores which lines are open in the level
// snapshot, and opens a line when it is bought.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "factory/help_camera_model.h"
#include "factory/line_buy_button.h"
#include "persistence/restorable.h"
#include "platform/core/signal.h"

class AssemblyLine;
namespace GameFramework {
class Events;
class GameDataBase;
}  // namespace GameFramework
namespace Gameplay::Balance {
class GameBalance;
}

struct AssemblyLineActivationModel {
  AssemblyLine* _assembleLine = nullptr;
  ILineBuyButton* _buyButton = nullptr;  ///< may be absent until the buttons exist
  AssemblyLine* AssembleLine() const { return _assembleLine; }
  ILineBuyButton* BuyButton() const { return _buyButton; }
};

struct FactoryAssembleLineSerializeModel {
  std::string KeyName;
  bool IsOpen = false;
  template <class V> void VisitFields(V& v) {
    v("KeyName", KeyName);
    v("IsOpen", IsOpen);
  }
};

struct FactorySerializeModel {
  std::vector<FactoryAssembleLineSerializeModel> AssembleLines;  ///< one entry per line, in line order
  const FactoryAssembleLineSerializeModel* GetModel(const std::string& keyName) const {
    for (const auto& m : AssembleLines)
      if (m.KeyName == keyName) return &m;
    return nullptr;
  }
  template <class V> void VisitFields(V& v) { v("AssembleLines", AssembleLines); }
};

class Factory : public GameFramework::Restorable {
 public:
  static constexpr const char* DefaultKey = "Factory";

  /// `lines` in the line table's order (bicycle, motorcycle, old car for the game's table).
  Factory(std::string keyName, std::vector<AssemblyLineActivationModel> lines);

  /// Resolves its services and sets each line's money per product from the balance.
  void Initialize();
  GameFramework::RestorableDataModel& ToRestorableModel() override;
  void RestoreByString(const std::string& serializedData) override;
  /// Hides every line (first start only).
  void FirstStartInitialization(const Gameplay::Balance::GameBalance* gameBalance);
  /// The purchase of line `index` (0 bicycle, 1 motorcycle, 2 old car): opens it, raises
  /// OnLineBought (the level takes its snapshot there), then posts AssembleLineBuy (the HUD
  /// shows the new-production popup on it). The buy buttons call it when paid.
  void BuyLine(int index);
  /// The next line's buy button is due: the line's button camera shows it (once per launch,
  /// run by the factory since that line is still hidden), then `activateButton` shows the button.
  void AssemblyLineButtonOpen(AssemblyLine* assemblyLine, HelpCameraTarget activateButton);

  /// Raised when a bought line has opened, before AssembleLineBuy is posted: the snapshot
  /// shows the line open before anyone on the bus hears of it.
  Engine::Signal<AssemblyLine&> OnLineBought;

  /// Line `index` in table order; nullptr outside 0..LineCount()-1.
  AssemblyLine* Line(int index) const;
  int LineCount() const { return static_cast<int>(_lines.size()); }
  /// The line whose snapshot key is `keyName` (exact); nullptr when the factory has none.
  AssemblyLine* LineByKey(std::string_view keyName) const;
  /// The buy button of line `index`, placed by the level after the factory was made.
  void SetBuyButton(int index, ILineBuyButton* button);
  std::span<const AssemblyLineActivationModel> Lines() const { return _lines; }
  /// The factory's own snapshot text for the current state.
  std::string SerializeState() const;

 private:
  FactorySerializeModel _saveModel;  ///< the record as last saved, kept with its room
  std::vector<AssemblyLineActivationModel> _lines;  ///< fixed at construction
  GameFramework::GameDataBase* _gameDataBase = nullptr;
  const Gameplay::Balance::GameBalance* _gameBalance = nullptr;
  GameFramework::Events* _events = nullptr;
};
