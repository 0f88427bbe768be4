#pragma once
// What the player sees of the factory level: the light, the follow camera with its zoom, and
// the HUD (joystick, coins, stage bar, drop button, tutorial message, dialogs) under the level
// systems.
#include <glm/vec3.hpp>

#include "platform/core/component.h"

namespace Engine {
class Canvas;
class VirtualCamera;
}

namespace Content {
struct LevelParts;

/// The follow camera's framing on a portrait screen, metres: its height above the worker, how far
/// behind the worker it stands, and how far ahead of the worker (along +z) it aims. The worker
/// stands a little below the middle of the view, above the thumb on the joystick, and the first
/// buy button, 26 m up the hall from the start, shows whole below the HUD's top strip.
inline constexpr float kCameraHeight = 12.0f;
inline constexpr float kCameraBack = 15.0f;
inline constexpr float kCameraLookAhead = 3.4f;
/// The same on a landscape screen: the view is as tall in degrees and much wider, so the camera
/// stands closer and looks down more steeply, or it would take in the floor far beyond the walls.
inline constexpr float kLandscapeCameraHeight = 9.0f;
inline constexpr float kLandscapeCameraBack = 7.0f;
inline constexpr float kLandscapeCameraLookAhead = 2.5f;

/// The point the follow camera follows and aims at: a fixed world offset from its target, so the
/// camera looks ahead of the worker whichever way the worker faces. On a landscape screen it also
/// sets the camera's distance, and keeps the view's width at the aimed point inside the hall's
/// side walls (a hall narrower than the view is centred).
class CameraFocus : public Engine::Component {
 public:
  Engine::Transform* Target = nullptr;  ///< the worker, or nothing (then the focus stays put)
  glm::vec3 Ahead{0.0f};                ///< world offset from the target on a portrait screen, metres
  glm::vec3 LandscapeAhead{0.0f};       ///< the same on a landscape screen
  Engine::VirtualCamera* Camera = nullptr;  ///< the camera that follows this focus (optional)
  glm::vec3 CameraOffset{0.0f};          ///< its offset from the focus on a portrait screen, metres
  glm::vec3 LandscapeCameraOffset{0.0f}; ///< the same on a landscape screen
  float HallMinX = -1e9f, HallMaxX = 1e9f;  ///< the side walls' inner faces, metres
  /// Moves to the target at once (and sets the camera's offset for the screen).
  void Place();
  bool Landscape() const;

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
