/*
 * Decides which line's buy button is offered and connects the buttons to the factory. When a stage
 * is done, the next line is looked up in the definition table and its button is announced on the
 * bus and through a signal. ConnectBuyButtons routes that signal through the factory before the
 * button activates, and ties payment to buying and buying to hiding. An index from the definition
 * table is used directly on the models' vector, so both must keep the same order.
 */
#include "stages/buy_buttons_controller.h"

#include "factory/assembly_line.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "lines/assembly_line_definition.h"
#include "platform/core/game_object.h"
#include "stages/ground_button_buy_controller.h"

using GameFramework::GameEvents;

BuyButtonsController::BuyButtonsController(std::vector<AssemblyLineActivationModel> assemblyLines,
                                           GameStagesData* stagesData)
    : _assemblyLines(std::move(assemblyLines)), _stagesData(stagesData) {
  if (GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services())
    _events = services->Resolve<GameFramework::Events>();
  if (_events) _events->Subscribe<GameEvents::StageProgressDone>(this, &BuyButtonsController::StageProgressDone);
}

// The subscription holds this object's address, so it has to end before the object does.
BuyButtonsController::~BuyButtonsController() {
  if (_events) _events->Unsubscribe<GameEvents::StageProgressDone>(this, &BuyButtonsController::StageProgressDone);
}

int BuyButtonsController::ButtonDue(GameStagesData* stagesData) {
  if (!stagesData) return 0;
  auto done = [stagesData](GameStagesType stage) {
    const GameStageData* d = stagesData->GetStageData(stage);
    return d && d->IsStageDone;
  };
  if (stagesData->CurStage == GameStagesType::unknown) return 0;
  // The current stage's line is open; once its stage is done, the line after it is due.
  const int next = NextLineIndex(stagesData->CurStage);
  return next >= 0 && done(stagesData->CurStage) ? next : -1;
}

int BuyButtonsController::NextLineIndex(GameStagesType doneStage) {
  const auto lines = Gameplay::AssemblyLineDefinitions();
  // Stopping one short of the end means the last line has no successor; writing i + 1 also keeps
  // an empty table from wrapping the unsigned size.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].stage == doneStage) return static_cast<int>(i + 1);
  return -1;
}

// Hides every button before showing one, so nothing stays visible from an earlier call. A due
// index of -1 or past the models leaves them all hidden.
void BuyButtonsController::Initialize() {
  for (const AssemblyLineActivationModel& line : _assemblyLines) {
    ILineBuyButton* button = line.BuyButton();
    if (!button) continue;
    button->Initialize();
    button->SetShown(false);
  }
  const int due = ButtonDue(_stagesData);
  if (due >= 0 && due < static_cast<int>(_assemblyLines.size()))
    if (ILineBuyButton* button = _assemblyLines[static_cast<std::size_t>(due)].BuyButton()) button->SetShown(true);
}

void BuyButtonsController::StageProgressDone(const GameFramework::EventPtr& e) {
  const auto* record = GameFramework::As<GameEvents::StageProgressDone>(e);
  if (!record || !record->Data) return;
  const int index = NextLineIndex(record->Data->StageType);
  // Rejects -1 for no next line, and guarantees that index - 1 below is a valid entry.
  if (index < 1 || index >= static_cast<int>(_assemblyLines.size())) return;
  GroundButtonBuyController* button = GroundButtonBuyController::Of(_assemblyLines[static_cast<std::size_t>(index)].BuyButton());
  if (_events) {
    GameEvents::ButtonBuyOpen open;
    open.Button = button;
    _events->SetEvent(std::move(open));
  }
  // Passes the completed line's model with the following line's button; the button may be null,
  // which the handler in ConnectBuyButtons checks.
  OnAssemblyLineButtonOpen.Invoke(_assemblyLines[static_cast<std::size_t>(index - 1)], button);
}

// Each connection is keyed by the address of the other party and removed before being added, so a
// repeated call does not make a payment or purchase run its handler twice.
void ConnectBuyButtons(Factory& factory, BuyButtonsController& buttons) {
  // Connecting again (a second level initialisation) replaces the earlier wiring.
  const auto& lines = factory.Lines();
  // Handlers hold object references and check them when they run, since the signal may outlive the
  // factory or button.
  Engine::ObjectRef<Factory> factoryRef(&factory);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    GroundButtonBuyController* button = GroundButtonBuyController::Of(lines[i].BuyButton());
    if (!button) continue;
    button->OnBuy.RemoveKey(&factory);
    button->OnBuy.Add(
        [factoryRef, i](GroundButtonBuyController*) {
          if (Factory* f = factoryRef.Get()) f->BuyLine(i);
        },
        &factory);
    // A line that opens (bought now, or restored open) never shows its button again.
    if (AssemblyLine* line = lines[i].AssembleLine()) {
      Engine::ObjectRef<GroundButtonBuyController> buttonRef(button);
      line->Activated.RemoveKey(&buttons);
      line->Activated.Add(
          [buttonRef](AssemblyLine&) {
            if (GroundButtonBuyController* b = buttonRef.Get()) b->GetGameObject()->SetActive(false);
          },
          &buttons);
      // A line that is already open had its activation before this handler was added, so its
      // button is switched off directly.
      if (line->IsActive()) button->GetGameObject()->SetActive(false);
    }
  }
  factory.OnLineBought.RemoveKey(&buttons);
  factory.OnLineBought.Add(
      [factoryRef](AssemblyLine& line) {
        Factory* f = factoryRef.Get();
        if (!f) return;
        // The signal carries the line and not its index, so the matching model is found by
        // comparing addresses.
        for (const AssemblyLineActivationModel& m : f->Lines())
          if (m.AssembleLine() == &line && m.BuyButton()) m.BuyButton()->SetShown(false);
      },
      &buttons);
  buttons.OnAssemblyLineButtonOpen.RemoveKey(&factory);
  buttons.OnAssemblyLineButtonOpen.Add(
      [factoryRef](const AssemblyLineActivationModel& done, GroundButtonBuyController* next) {
        Factory* f = factoryRef.Get();
        if (!next || !f) return;
        Engine::ObjectRef<GroundButtonBuyController> ref(next);
        // The button is looked up again inside the callback, because it may be destroyed before
        // the factory calls back.
        f->AssemblyLineButtonOpen(done.AssembleLine(), [ref] {
          if (GroundButtonBuyController* b = ref.Get()) b->Activate();
        });
      },
      &factory);
}
