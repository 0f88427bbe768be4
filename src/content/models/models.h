#pragma once
// Toy-like low-poly models composed of the engine's procedural meshes. Each builder takes a
// parent transform (or null for a root), returns the model's root object, and uses a handful
// of meshes so that a phone draws many of them cheaply. Models face +z and stand on y = 0.
#include <glm/glm.hpp>

#include "platform/core/game_object.h"

namespace Content::Models {

// Shared palette. Each line's own colour theme is in its definition (lines/).
inline constexpr glm::vec4 kOverallsBlue{0.20f, 0.42f, 0.85f, 1};
inline constexpr glm::vec4 kHardHatYellow{1.00f, 0.83f, 0.16f, 1};
inline constexpr glm::vec4 kVestOrange{1.00f, 0.50f, 0.12f, 1};
inline constexpr glm::vec4 kToolRed{0.90f, 0.20f, 0.18f, 1};
inline constexpr glm::vec4 kMoneyGreen{0.30f, 0.74f, 0.36f, 1};
inline constexpr glm::vec4 kMoneyEdge{0.84f, 0.96f, 0.80f, 1};
inline constexpr glm::vec4 kRubber{0.17f, 0.17f, 0.20f, 1};
inline constexpr glm::vec4 kMetal{0.74f, 0.77f, 0.82f, 1};
inline constexpr glm::vec4 kDarkMetal{0.33f, 0.35f, 0.42f, 1};
inline constexpr glm::vec4 kUnpainted{1, 1, 1, 1};

/// Name of the material that paint stations recolour on vehicles.
inline constexpr const char* kPaintMaterial = "Paint";

// Characters: about 1.7 m tall, with a blob shadow.
/// Children "StackBase" (on the back-frame, where carried items stack) and "TakePoint" (in front).
Engine::GameObject* Worker(Engine::Transform* parent);
/// `outfitIndex` picks shirt, trousers, skin and hair (any int; wraps around).
Engine::GameObject* Client(Engine::Transform* parent, int outfitIndex);
int ClientOutfitCount();
/// Orange vest; children "StackBase" and "TakePoint" as on the worker.
Engine::GameObject* Helper(Engine::Transform* parent);

// Vehicles: named parts "Body" (painted), "Wheels", and "Glass"/"Doors" where they exist.
Engine::GameObject* Bicycle(Engine::Transform* parent);
Engine::GameObject* Motorcycle(Engine::Transform* parent);
Engine::GameObject* OldCar(Engine::Transform* parent);

// Machines and floor pieces.
/// Child "PaintFx" holds the spray ParticleSystem; "Tank" the paint tank.
Engine::GameObject* PaintMachine(Engine::Transform* parent, glm::vec4 theme);
/// Child "Bunker" where parts are dropped; "Arm" the mounting arm.
Engine::GameObject* PartMachine(Engine::Transform* parent, glm::vec4 theme);
/// Child "Items" is where the stock's items stand.
Engine::GameObject* StockCrate(Engine::Transform* parent, glm::vec4 theme);
/// Runs along +z from the root for `length` metres; child "Belt" is the moving surface.
Engine::GameObject* Conveyor(Engine::Transform* parent, float length);
Engine::GameObject* Floor(Engine::Transform* parent, glm::vec2 size);
/// What a pad's centre shows, so that the kinds of pads are told apart at a glance.
enum class PadIcon {
  Plate,  ///< a plain plate (the pad's own icon goes on top)
  None,   ///< nothing: the caller lays its own icon flush with the pad
  Take,   ///< a pile with an arrow rising from it: items are taken from the stock here
  Give,   ///< an arrow going down into a tray: carried items are given to the machine here
};
/// A round pad with a ring; child "Ring" is the fill ring, "Icon" the centre plate or sign.
/// The Take and Give signs read upright on the screen (the arrow up or down it) whichever way
/// the parent is turned when the pad is built.
Engine::GameObject* GroundPad(Engine::Transform* parent, glm::vec4 theme, PadIcon icon = PadIcon::Plate);

// Items: small, with a blob shadow.
Engine::GameObject* PaintCan(Engine::Transform* parent, glm::vec4 color);
Engine::GameObject* Wheel(Engine::Transform* parent);
Engine::GameObject* Glass(Engine::Transform* parent);
Engine::GameObject* Door(Engine::Transform* parent);
Engine::GameObject* RepairTools(Engine::Transform* parent);
Engine::GameObject* MoneyNote(Engine::Transform* parent);

}  // namespace Content::Models
