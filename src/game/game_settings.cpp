/*
 * Finds upgrade lists and palettes by exact name, without copying them or adding missing ones.
 */
#include "game/game_settings.h"

namespace GameFramework {

const Gameplay::Balance::UpgradeListModel* GameSettings::UpgradeList(const std::string& name) const {
  auto it = _upgradeLists.find(name);
  // Points into the map itself, so it lasts only as long as that entry.
  return it == _upgradeLists.end() ? nullptr : &it->second;
}

const ColorsPalette* GameSettings::Palette(const std::string& name) const {
  auto it = _colorPalettes.find(name);
  return it == _colorPalettes.end() ? nullptr : &it->second;
}

}  // namespace GameFramework
