#pragma once
// What the player sees of the factory level: the light, the follow camera with its zoom, and
// the HUD (coins, drop button, joystick) under the level systems.
namespace Content {
struct LevelParts;

void BuildLevelLight(LevelParts& parts);
/// Main camera with its brain, the follow camera behind and above the worker, and the camera
/// controller that zooms it; handed to the level systems.
void BuildLevelCamera(LevelParts& parts);
/// The HUD canvas under the level systems' object, where the input system finds the joystick.
void BuildLevelHud(LevelParts& parts);
}  // namespace Content
