#pragma once
// The designer assets of the game: loaded from the assets folder and checked before the game
// may start.
#include "helpers/helper_settings.h"
#include <string>
#include <vector>

#include "balance/game_balance.h"
#include "game/game_settings.h"
#include "persistence/presets.h"

namespace Content {

/// Every designer asset of the game, loaded and checked by LoadAssets.
struct GameAssets {
  GameFramework::GameSettings settings;
  Gameplay::Balance::GameBalance balance;
  HelpersSettings helpers;             ///< the hired helpers, one per line
  GameFramework::PresetsFile presets;  ///< empty when the presets file is missing or damaged
  std::vector<std::string> notices;    ///< problems the game goes on with, one line each at start
};

/// Loads and checks every asset from the current assets folder into `out`. On failure returns
/// false with "<file>: <field> <problem>" in `error`. A missing or damaged presets file is no
/// failure: it leaves a notice and no presets.
bool LoadAssets(GameAssets& out, std::string* error);

}  // namespace Content
