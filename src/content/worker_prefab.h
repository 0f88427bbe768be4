#pragma once
// The worker: the character model and every carrying component on the level's player object.
#include <nlohmann/json.hpp>

namespace Engine {
class GameObject;
}

namespace Content {

/// Adds the model (stack base on the back, take point in front), a body volume, the loader,
/// unloaders, ejector, mover, animation ("SpeedRatio", "Loaded"), money collector, ground-button
/// sensor and save-zone sensor to `player`. Returns `player`.
Engine::GameObject* BuildWorker(Engine::GameObject* player);

/// {"x", "z", "carried": [kinds bottom first], "speed"} of the current world's worker; {} when none.
nlohmann::ordered_json PlayerSummary();

}  // namespace Content
