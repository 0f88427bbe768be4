#pragma once
// The player's way through the level: each line's ground buy button in the middle of its green
// zone, the coins that fly from the worker to a button being paid, and each line's upgrade pad
// beside its stocks with the worker's sensor that opens the upgrade dialog from it.
//
// Finding them from the scene:
//   buy buttons   GroundButtonBuyController (and its GroundButtonBuyView) on the objects
//                 "BicycleLine Buy Button", "MotorcycleLine Buy Button", "OldCarLine Buy Button"
//                 under "Factory"; only the one due at the current stage is active.
//   upgrade pads  GameUI::UpgradeGroundButton on "UpgradePad" under each line (active with it).
#include <glm/vec3.hpp>

namespace Engine {
class GameObject;
}

namespace Content {

struct LevelParts;
struct LineLayout;

struct ProgressionLayout {
  float buyButtonScale = 1.5f;       ///< the buy button's pad against a stock pad (1.9 m across)
  float buyButtonDistance = 1.6f;    ///< leave radius of a buy button, metres
  float upgradePadDistance = 1.3f;   ///< leave radius of an upgrade pad, metres
  float labelSize = 64.0f;           ///< reference units of the world labels
};

const ProgressionLayout& DefaultProgressionLayout();

/// Where the upgrade pad of a line with `feeds` stations stands, in the line's space: behind
/// the rearmost station, in the middle of the walkway between the drop zones and the stocks,
/// so no stock pile or machine stands between it and the camera; more than two metres from
/// every other pad, and well past the end of the walkway the worker feeds the line along.
glm::vec3 UpgradePadPosition(const LineLayout& layout, int feeds);

/// The three buy buttons (handed to the factory) and the worker's payment coins. After the
/// factory and the worker.
void BuildLineBuyButtons(LevelParts& parts);
/// An upgrade pad per line and the worker's upgrade sensor. After the lines and the worker.
void BuildUpgradePads(LevelParts& parts);
/// The trigger volume of a pad whose leave radius is `distance`: it stays inside that radius by
/// the widest actor's radius, so whoever overlaps it stands on the pad.
void AddPadVolume(Engine::GameObject* go, float distance);
/// Metres above a pad of its label.
inline constexpr float kPadLabelHeight = 2.4f;

}  // namespace Content
