#include "game/preset_apply.h"

#include <algorithm>

#include "factory/factory.h"
#include "lines/assembly_line_definition.h"
#include "lines/game_buy_buttons.h"
#include "persistence/game_data_base.h"
#include "persistence/game_stages_data.h"
#include "persistence/restorable.h"
#include "persistence/save_restore.h"
#include "persistence/serializer.h"

namespace GameFramework {

std::vector<bool> OpenLinesOfSnapshot(const std::string& snapshot) {
  std::vector<bool> open(Gameplay::AssemblyLineDefinitions().size(), false);
  JsonSerializer serializer;
  RestorableDataModels models;
  if (serializer.DeserializeInto(snapshot, models, "") == ISerializer::ReadResult::Missing) return open;
  const RestorableDataModel* factory = models.GetByKeyName(Factory::DefaultKey);
  if (!factory) return open;
  FactorySerializeModel lines;
  if (serializer.DeserializeInto(factory->Data, lines, "") == ISerializer::ReadResult::Missing) return open;
  const auto defs = Gameplay::AssemblyLineDefinitions();
  for (std::size_t i = 0; i < defs.size() && i < open.size(); ++i)
    if (const FactoryAssembleLineSerializeModel* m = lines.GetModel(std::string(defs[i].key))) open[i] = m->IsOpen;
  return open;
}

bool StagesAgreeWithOpenLines(GameStagesData& stages, const std::vector<bool>& open, bool fresh) {
  const auto defs = Gameplay::AssemblyLineDefinitions();
  int last = -1;
  for (int i = 0; i < static_cast<int>(open.size()) && i < static_cast<int>(defs.size()); ++i)
    if (open[static_cast<std::size_t>(i)]) last = i;
  if (last < 0 && !fresh) return false;
  stages.EnsureAllStages();
  bool changed = false;
  const GameStagesType current = last < 0 ? GameStagesType::unknown : defs[static_cast<std::size_t>(last)].stage;
  // Only forward: a record already past the open lines (a later line whose snapshot entry was
  // lost) is not taken back, unless a preset sets the whole factory.
  if (fresh || static_cast<int>(stages.CurStage) < static_cast<int>(current)) {
    changed = stages.CurStage != current;
    stages.CurStage = current;
  }
  for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
    GameStageData* s = stages.GetStageData(defs[static_cast<std::size_t>(i)].stage);
    if (!s) continue;
    if (i < last) {
      changed |= !s->IsStageDone;
      s->IsStageDone = true;
    } else if (fresh) {
      changed |= s->IsStageDone || s->ProductCount != 0;
      s->IsStageDone = false;
      s->ProductCount = 0;
    }
  }
  return changed;
}

void ApplyPresetSnapshot(const std::string& snapshot, GameDataBase& dataBase, ISaveRestore& store) {
  const std::vector<bool> open = OpenLinesOfSnapshot(snapshot);
  StagesAgreeWithOpenLines(dataBase.StagesData(), open, true);
  const auto defs = Gameplay::AssemblyLineDefinitions();
  // An open line was paid for; a closed one's button starts over at its full price (an empty
  // text is what nothing stored reads as).
  for (std::size_t i = 0; i < defs.size() && i < open.size(); ++i)
    store.Save(std::string(GameBuyButtonsName(defs[i].buyButton)), open[i] ? "0" : "");
  // The first line's guided steps begin at its purchase. A preset with a line open starts past
  // that purchase, as a prepared factory to play or look at: its guide counts as played. One
  // with no line open is a new factory, whose purchase guides the player again.
  dataBase.PlayerData().MainTutorialDone = std::find(open.begin(), open.end(), true) != open.end();
  // Setting the snapshot saves every record and flushes: one commit with the prices above.
  // The running level, if any, leaves it as it is until the level starts again from it.
  dataBase.FactoryData().Replace(snapshot);
}

}  // namespace GameFramework
