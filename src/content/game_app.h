#pragma once
// The game as the program runs it: prepare (data folder, store, designer assets), register
// the scenes, start at the boot scene, report a summary, shut down.
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "balance/game_balance.h"
#include "game/game_settings.h"
#include "persistence/presets.h"

namespace Engine {
class World;
}

namespace Content {

struct GameOptions {
  std::string dataDir;    ///< the store lives here; created when missing
  std::string assetsDir;  ///< designer data; empty = the built-in location
  bool reset = false;     ///< delete the save before starting
  bool headless = true;
  std::uint64_t seed = 1;
};

/// Every designer asset of the game, loaded and checked by PrepareGame.
struct GameAssets {
  GameFramework::GameSettings settings;
  Gameplay::Balance::GameBalance balance;
  GameFramework::PresetsFile presets;
};

/// Creates the data folder, opens the store there (deleting the save first when asked), and
/// loads and checks every asset. On failure returns false with a message naming the file and
/// the problem; the game must not start then.
bool PrepareGame(const GameOptions& options, std::string* error);
/// Loads and checks every asset from the current assets folder into `out`.
bool LoadAssets(GameAssets& out, std::string* error);
/// The assets PrepareGame loaded (nullptr before).
const GameAssets* Assets();

/// Registers "BootScene" and the level scenes of the levels flow.
void RegisterScenes(Engine::World& world);
/// Loads "BootScene" (at once before the first frame).
void StartGame(Engine::World& world);

/// State for the program's --summary line: coins, cur_stage, lines_open, stage_products.
nlohmann::ordered_json SummaryFields();
/// Flushes and closes the store.
void ShutdownGame();

}  // namespace Content
