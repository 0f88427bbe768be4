#pragma once
// Which line's buy button is offered: the bicycle line's at the very start, then the next
// line's once the current stage is done. Only one button is visible at a time.
#include <vector>

#include "factory/factory.h"
#include "framework/events.h"
#include "persistence/game_stages_data.h"
#include "platform/core/signal.h"

class GroundButtonBuyController;

class BuyButtonsController {
 public:
  /// `assemblyLines` in the order bicycle, motorcycle, old car. Resolves the bus from the
  /// global registry and subscribes to StageProgressDone.
  BuyButtonsController(std::vector<AssemblyLineActivationModel> assemblyLines, GameStagesData* stagesData);
  ~BuyButtonsController();
  BuyButtonsController(const BuyButtonsController&) = delete;
  BuyButtonsController& operator=(const BuyButtonsController&) = delete;

  /// Initializes every button, hides them all and shows at most the one due at the stage.
  void Initialize();
  /// A stage is done: the model of the completed line and the next line's button.
  Engine::Signal<const AssemblyLineActivationModel&, GroundButtonBuyController*> OnAssemblyLineButtonOpen;

  /// The index of the button due for the stored progress, or -1 for none.
  static int ButtonDue(GameStagesData* stagesData);
  /// The index in the line table of the line after the one of `doneStage`; -1 for the last
  /// line's stage or a stage no line has.
  static int NextLineIndex(GameStagesType doneStage);

 private:
  void StageProgressDone(const GameFramework::EventPtr& e);

  std::vector<AssemblyLineActivationModel> _assemblyLines;
  GameStagesData* _stagesData;
  GameFramework::Events* _events = nullptr;
};

/// Wires the factory and its buy buttons: a paid button buys its line, a bought line hides its
/// button, and a due button opens after its line's button camera. Call after Initialize.
void ConnectBuyButtons(Factory& factory, BuyButtonsController& buttons);
