/*
 * Keeps the level's ordered list of lines and carries their open or closed state between play,
 * purchases and the saved text. Initialize has to come first: until it finds the balance no
 * production cost is set, and until it finds the bus a purchase posts no record. Saving and
 * restoring match lines by key rather than by position, so a changed order still restores
 * correctly.
 */
#include "factory/factory.h"

#include "balance/game_balance.h"
#include "factory/assembly_line.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "lines/assembly_line_definition.h"
#include "persistence/game_data_base.h"
#include "persistence/serializer.h"
#include "platform/core/game_object.h"

Factory::Factory(std::string keyName, std::vector<AssemblyLineActivationModel> lines)
    : Restorable(std::move(keyName)), _lines(std::move(lines)) {}

AssemblyLine* Factory::Line(int index) const {
  // The range test comes before the cast, so -1 gives nullptr instead of turning into a huge
  // unsigned index.
  return index >= 0 && index < LineCount() ? _lines[static_cast<std::size_t>(index)]._assembleLine : nullptr;
}

AssemblyLine* Factory::LineByKey(std::string_view keyName) const {
  for (const AssemblyLineActivationModel& model : _lines)
    if (model._assembleLine && model._assembleLine->KeyName() == keyName) return model._assembleLine;
  return nullptr;
}

void Factory::SetBuyButton(int index, ILineBuyButton* button) {
  if (index >= 0 && index < LineCount()) _lines[static_cast<std::size_t>(index)]._buyButton = button;
}

void Factory::Initialize() {
  if (auto* services = GameFramework::GameSystems::Services()) {
    _gameDataBase = services->Resolve<GameFramework::GameDataBase>();
    _gameBalance = services->Resolve<Gameplay::Balance::GameBalance>();
    _events = services->Resolve<GameFramework::Events>();
  }
  if (!_gameBalance) return;
  // A line whose key has no row in the definition table keeps the production cost it already had.
  for (int i = 0; i < LineCount(); ++i)
    if (AssemblyLine* line = Line(i))
      if (const Gameplay::AssemblyLineDefinition* def = Gameplay::FindAssemblyLineDefinition(line->KeyName()))
        line->SetProductionCost(def->productCost(*_gameBalance));
  // The buy buttons take their start prices (AssembleLineCost) from the balance themselves.
}

std::string Factory::SerializeState() const {
  FactorySerializeModel model;
  for (int i = 0; i < LineCount(); ++i)
    if (AssemblyLine* line = Line(i)) model.AssembleLines.push_back({line->KeyName(), line->IsActive()});
  return Engine::Json::Serialize(model);
}

GameFramework::RestorableDataModel& Factory::ToRestorableModel() {
  // The same record as SerializeState, written over the last save's (names and text keep their room).
  std::vector<FactoryAssembleLineSerializeModel>& lines = _saveModel.AssembleLines;
  // Counts the entries written, which falls behind i when a line is null: with lines A, null, B,
  // the record for B goes into entry 1.
  std::size_t n = 0;
  for (int i = 0; i < LineCount(); ++i)
    if (AssemblyLine* line = Line(i)) {
      if (n == lines.size()) lines.emplace_back();
      lines[n].KeyName.assign(line->KeyName());
      lines[n].IsOpen = line->IsActive();
      ++n;
    }
  // Drops entries left from an earlier, longer save, which would otherwise be written out again.
  lines.resize(n);
  // The text is rewritten in the member that is returned by reference, so the next save overwrites
  // what this caller received.
  Engine::Json::SerializeInto(_dataModel.Data, _saveModel);
  return _dataModel;
}

void Factory::RestoreByString(const std::string& serializedData) {
  GameFramework::JsonSerializer serializer;
  FactorySerializeModel model;
  // An unreadable text leaves every line as the scene left it (closed).
  if (serializer.DeserializeInto(serializedData, model, "factory snapshot") == GameFramework::ISerializer::ReadResult::Missing)
    return;
  for (int i = 0; i < LineCount(); ++i) {
    AssemblyLine* line = Line(i);
    if (!line) continue;
    // A line the snapshot does not mention keeps its present state.
    if (const FactoryAssembleLineSerializeModel* m = model.GetModel(line->KeyName())) line->SetIsActive(m->IsOpen);
  }
}

void Factory::FirstStartInitialization(const Gameplay::Balance::GameBalance*) {
  for (int i = 0; i < LineCount(); ++i)
    if (AssemblyLine* line = Line(i)) line->GetGameObject()->SetActive(false);
}

void Factory::BuyLine(int index) {
  AssemblyLine* line = Line(index);
  // An open line stops here, so a repeated purchase raises no second signal and posts no second
  // record.
  if (!line || line->IsActive()) return;
  // Set before the line opens, so that code run by the opening can already see the flag.
  line->SetFistActivation(true);
  line->SetIsActive(true);
  OnLineBought.Invoke(*line);
  if (_events) {
    GameFramework::GameEvents::AssembleLineBuy record;
    record.KeyName = line->KeyName();
    _events->SetEvent(std::move(record));
  }
}

void Factory::AssemblyLineButtonOpen(AssemblyLine* assemblyLine, HelpCameraTarget activateButton) {
  if (!assemblyLine) {
    if (activateButton) activateButton();
    return;
  }
  // A routine needs an active owner. When the factory is inactive the shot is skipped and the
  // action runs at once, so the button still appears.
  if (IsActiveAndEnabled()) StartRoutine(assemblyLine->LineButtonHelpCamera().Show(std::move(activateButton)));
  else if (activateButton) activateButton();
}
