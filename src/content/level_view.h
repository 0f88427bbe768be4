#pragma once
// What the player sees of the factory level: the light, the follow camera with its zoom, and
// the HUD (joystick, coins, stage bar, drop button, tutorial message, dialogs) under the level
// systems.
#include <glm/vec3.hpp>

#include "platform/core/component.h"

namespace Engine {
class Canvas;
}

namespace Content {
struct LevelParts;

/// The follow camera's framing, metres: its height above the worker, how far behind the worker
/// it stands, and how far ahead of the worker (along +z) it aims.
inline constexpr float kCameraHeight = 14.0f;
inline constexpr float kCameraBack = 9.0f;
inline constexpr float kCameraLookAhead = 4.5f;

/// The point the follow camera follows and aims at: a fixed world offset from its target, so the
/// camera looks ahead of the worker whichever way the worker faces.
class CameraFocus : public Engine::Component {
 public:
  Engine::Transform* Target = nullptr;  ///< the worker, or nothing (then the focus stays put)
  glm::vec3 Ahead{0.0f};                ///< world offset from the target, metres
  /// Moves to the target at once.
  void Place();

 protected:
  void Update() override { Place(); }
};

/// Keeps the HUD canvas scaled for the screen's orientation: on a portrait screen the canvas
/// blends the width and height matches evenly (540 × 960 and 1080 × 1920 show the 1080 × 1920
/// layout exactly); on a landscape one it leans on the height, so the tallest dialog (the old
/// car line's five upgrades) still fits between the top and bottom.
class HudOrientation : public Engine::Component {
 public:
  static constexpr float PortraitMatch = 0.5f;
  static constexpr float LandscapeMatch = 0.75f;
  Engine::Canvas* _canvas = nullptr;
  void Apply();

 protected:
  void Start() override { Apply(); }
  void Update() override { Apply(); }
};

void BuildLevelLight(LevelParts& parts);
/// Main camera with its brain, the follow camera behind and above the worker, and the camera
/// controller that zooms it; handed to the level systems.
void BuildLevelCamera(LevelParts& parts);
/// The HUD canvas under the level systems' object, where the input system finds the joystick.
void BuildLevelHud(LevelParts& parts);
}  // namespace Content
