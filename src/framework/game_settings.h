#pragma once
// The game settings asset: the levels flow and the settings the level's parts read (stage
// thresholds, production popup, upgrade lists, the lines' colour palettes).
#include <map>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "balance/upgrade_list.h"
#include "stages/game_stages_data.h"
#include "stages/production_popup_settings.h"

/// The colours a line's paint cans and paint tank draw from.
class ColorsPalette {
 public:
  std::vector<glm::vec4> _colors;  ///< linear RGBA, 0..1
  const std::vector<glm::vec4>& Colors() const { return _colors; }
  template <class V> void VisitFields(V& v) { v("_colors", _colors); }
};

namespace GameFramework {

struct GameLevelDataModel {
  std::string _scene;  ///< name of the level's scene
  const std::string& Scene() const { return _scene; }
  template <class V> void VisitFields(V& v) { v("_scene", _scene); }
};

struct LevelsFlow {
  std::vector<GameLevelDataModel> LevelsList;  ///< indexed by level number
  template <class V> void VisitFields(V& v) { v("LevelsList", LevelsList); }
};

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
