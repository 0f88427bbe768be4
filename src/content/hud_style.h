#pragma once
// The HUD pieces the showroom draws beside the game's own HUD (ui/game_ui.*), in the game's
// palette and with its widget builders (framework/ui_kit.h).
#include "framework/ui_kit.h"

namespace Engine {
class Button;
class Text;
class Transform;
}  // namespace Engine

namespace Content::Hud {

using namespace GameUI::Kit;  // palette and widget builders

/// The coins pill at the top right: coin icon and an outlined amount in a label named `textName`.
Engine::Text* AddCoinsPill(Engine::Transform* parent, const char* textName, const char* initial);
/// The round drop button at the lower left, clear of the thumb.
Engine::Button* AddDropButton(Engine::Transform* parent);

}  // namespace Content::Hud
