#pragma once
// The game settings asset: the levels flow and the settings the level's parts read (stage
// thresholds, production popup, upgrade lists, the lines' colour palettes). It sits above the
// subsystems, which never see the whole asset: the composition roots hand each the part it
// reads (the scene loader its levels flow, the stage service its stage settings).
#include <map>
#include <string>

#include "balance/upgrade_list.h"
#include "factory/colors_palette.h"
#include "framework/levels_flow.h"
#include "stages/game_stages_settings.h"
#include "stages/production_popup_settings.h"

namespace GameFramework {

class GameSettings {
 public:
  struct LevelsFlow _levelsFlow;
  std::string _upgradeButtonTemplate;  ///< name of the upgrade row template (a UI prefab)
  class ProductionPopupSettings _productionPopupSettings;
  GameStagesSettings _stagesSettings;
  std::map<std::string, Gameplay::Balance::UpgradeListModel> _upgradeLists;  ///< by list name
  std::map<std::string, ColorsPalette> _colorPalettes;                       ///< by palette name

  const struct LevelsFlow& LevelsFlow() const { return _levelsFlow; }
  const std::string& UpgradeButtonTemplate() const { return _upgradeButtonTemplate; }
  const class ProductionPopupSettings& ProductionPopupSettings() const { return _productionPopupSettings; }
  const GameStagesSettings& StagesSettings() const { return _stagesSettings; }
  /// nullptr when there is no list or palette of that name.
  const Gameplay::Balance::UpgradeListModel* UpgradeList(const std::string& name) const;
  const ColorsPalette* Palette(const std::string& name) const;

  /// The settings file itself holds the levels flow and the template name; the other parts
  /// come from their own assets.
  template <class V> void VisitFields(V& v) {
    v("_levelsFlow", _levelsFlow);
    v("_upgradeButtonTemplate", _upgradeButtonTemplate);
  }
};

}  // namespace GameFramework
