#pragma once
// The widget builders and look shared by every dialog of the game (HUD shell, upgrades, hiring,
// new-production popup): palette, labels, buttons, toggles, icons by name, and the dialog frame
// of a full-screen backdrop with a card. Sizes are reference units of the 1080 × 1920 canvas.
#include <string_view>

#include <glm/glm.hpp>

#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Engine {
class Button;
class Toggle;
class Transform;
class CanvasGroup;
}  // namespace Engine

namespace GameUI::Kit {

inline const glm::vec4 kBackdrop{0.05f, 0.06f, 0.10f, 0.55f};
inline const glm::vec4 kPanel{0.13f, 0.16f, 0.24f, 0.88f};
inline const glm::vec4 kPanelOpaque{0.13f, 0.16f, 0.24f, 1.0f};  ///< HUD panels over the hall
inline const glm::vec4 kTrack{0.32f, 0.35f, 0.43f, 1.0f};        ///< the empty part of a bar, opaque
inline const glm::vec4 kCard{1.0f, 0.98f, 0.94f, 1.0f};
inline const glm::vec4 kRow{0.93f, 0.91f, 0.86f, 1.0f};
inline const glm::vec4 kInk{0.16f, 0.18f, 0.26f, 1.0f};
inline const glm::vec4 kGold{1.0f, 0.78f, 0.16f, 1.0f};
inline const glm::vec4 kGreen{0.33f, 0.80f, 0.36f, 1.0f};
inline const glm::vec4 kBlue{0.23f, 0.60f, 0.96f, 1.0f};
inline const glm::vec4 kRed{0.94f, 0.33f, 0.30f, 1.0f};
inline const glm::vec4 kGrey{0.62f, 0.64f, 0.70f, 1.0f};
inline const glm::vec4 kWhite{1.0f};
inline const glm::vec4 kOutline{0.08f, 0.09f, 0.15f, 1.0f};

Engine::Image* AddImage(Engine::Transform* parent, const char* name, Engine::Sprite shape, glm::vec4 color);
/// A label that shrinks to fit its rectangle; `outline` in reference units (0: none).
Engine::Text* AddText(Engine::Transform* parent, const char* name, std::string_view text, float size,
                      glm::vec4 color, float outline = 0);
/// A rounded button of `size` with a centred label named "Label".
Engine::Button* AddButton(Engine::Transform* parent, const char* name, std::string_view label, glm::vec4 color,
                          glm::vec2 size);
/// A tab toggle: a rounded header of `size` whose highlight shows while it is on.
Engine::Toggle* AddToggle(Engine::Transform* parent, const char* name, glm::vec4 color, glm::vec2 size);

/// Shows the icon of a designer's icon name ("icon_bicycle", "icon_wrench", …) on an image:
/// a known name picks its shape and colour, an empty or unknown one a neutral disc.
void SetIcon(Engine::Image* image, std::string_view iconName);
/// Makes the room SetIcon needs on `image` (its name tag, for the longest icon name), so that
/// the first icon set on it in play allocates nothing. For images built hidden.
void MakeIconRoom(Engine::Image* image);
/// The name picks an icon of its own (not the neutral disc of an unknown name).
bool HasIcon(std::string_view iconName);
/// The icon name last set on an image (empty when none).
std::string_view IconName(const Engine::Image* image);

/// A dialog frame under `parent`: a full-screen backdrop that takes every press (so nothing
/// reaches the joystick below) holding a card anchored between `cardMin` and `cardMax`
/// (fractions of the screen, so it fits portrait and landscape screens alike).
struct DialogFrame {
  Engine::Image* backdrop = nullptr;  ///< the dialog's own object
  Engine::Image* card = nullptr;      ///< grows in when shown
  Engine::CanvasGroup* group = nullptr;
};
DialogFrame AddDialogFrame(Engine::Transform* parent, const char* name, glm::vec2 cardMin, glm::vec2 cardMax);

}  // namespace GameUI::Kit
