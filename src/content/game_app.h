#pragma once
// The game as the program runs it: prepare (data folder, store, designer assets), register
// the scenes, start at the boot scene, report a summary, shut down.
#include <string>

#include "content/game_assets.h"
#include "content/game_scenes.h"

namespace Engine {
class World;
}

namespace Content {

struct GameOptions {
  std::string dataDir;    ///< the store lives here; created when missing
  std::string assetsDir;  ///< designer data; empty = the built-in location
  bool reset = false;     ///< delete the save before starting
  double publisherDelay = 0;  ///< game seconds before the publisher stand-in is ready [Limit: >= 0]
};

/// The publisher stand-in's report file in the data folder.
constexpr const char* AnalyticsFileName = "analytics.jsonl";

/// Creates the data folder, opens the store there (deleting the save first when asked), and
/// loads and checks every asset. On failure returns false with a message naming the file and
/// the field (a problem with the data folder names the folder); the game must not start then.
/// A data folder that another running copy holds is such a failure; a read-only one is not
/// (the game plays on what is stored, unsaved).
bool PrepareGame(const GameOptions& options, std::string* error);
/// The assets PrepareGame loaded (nullptr before).
const GameAssets* Assets();
/// The game is ending (its window closed, a run's limit reached, the system sending it away):
/// the running level, if any, saves, so the next start finds the lines, their piles and rows
/// and the worker's load as they were left. Call it before ShutdownGame, with the world alive.
void SaveProgress(Engine::World& world);
/// Rereads every asset into the running game, in place (what holds them keeps its pointers).
/// On a damaged file returns false with its message and keeps the running values.
bool ReloadAssets(std::string* error);
/// Flushes and closes the store.
void ShutdownGame();

}  // namespace Content
