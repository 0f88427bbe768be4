#pragma once
// The HUD's look: palette and the small widget builders every screen of the game uses.
#include <glm/glm.hpp>

#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Engine {
class Button;
class Transform;
}  // namespace Engine

namespace Content::Hud {

// Bright, warm, readable over a light floor.
inline const glm::vec4 kPanel{0.13f, 0.16f, 0.24f, 0.82f};
inline const glm::vec4 kCard{1.0f, 0.98f, 0.94f, 1.0f};
inline const glm::vec4 kInk{0.16f, 0.18f, 0.26f, 1.0f};
inline const glm::vec4 kGold{1.0f, 0.78f, 0.16f, 1.0f};
inline const glm::vec4 kGreen{0.33f, 0.80f, 0.36f, 1.0f};
inline const glm::vec4 kBlue{0.23f, 0.60f, 0.96f, 1.0f};
inline const glm::vec4 kRed{0.94f, 0.33f, 0.30f, 1.0f};
inline const glm::vec4 kWhite{1.0f};
inline const glm::vec4 kOutline{0.08f, 0.09f, 0.15f, 1.0f};

Engine::Image* AddImage(Engine::Transform* parent, const char* name, Engine::Sprite shape, glm::vec4 color);
/// An outlined label that shrinks to fit its rectangle.
Engine::Text* AddText(Engine::Transform* parent, const char* name, const char* text, float size, glm::vec4 color,
                      float outline = 0);
/// A rounded button with a centred label.
Engine::Button* AddButton(Engine::Transform* parent, const char* name, const char* label, glm::vec4 color,
                          glm::vec2 size);
/// The coins pill at the top right: coin icon and an outlined amount in a label named `textName`.
Engine::Text* AddCoinsPill(Engine::Transform* parent, const char* textName, const char* initial);
/// The round drop button at the lower left, clear of the thumb.
Engine::Button* AddDropButton(Engine::Transform* parent);

}  // namespace Content::Hud
