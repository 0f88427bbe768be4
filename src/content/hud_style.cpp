/*
 * Assembles two HUD widgets under a parent the caller supplies and hands back the one part to
 * drive later: the amount label or the button.
 */
#include "content/hud_style.h"

#include <glm/gtc/constants.hpp>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace Content::Hud {
using namespace Engine;

Text* AddCoinsPill(Transform* parent, const char* textName, const char* initial) {
  Image* coins = AddImage(parent, "Coins", Sprite::RoundedRectangle, kPanel);
  coins->Place({1, 1}, {-36, -56}, {360, 120});
  // Half the pill's height of 120, so both ends are full half circles.
  coins->CornerRadius = 60;
  coins->Shadow = true;
  Image* coin = AddImage(&coins->GetTransform(), "Icon", Sprite::Coin, kGold);
  coin->Place({0, 0.5f}, {14, 0}, {104, 104});
  Text* amount = AddText(&coins->GetTransform(), textName, initial, 76, kWhite, 6);
  amount->Stretch(124, 24, 0, 0);
  amount->Alignment = TextAlign::Right;
  return amount;
}

Button* AddDropButton(Transform* parent) {
  Image* drop = AddImage(parent, "Drop Button", Sprite::Circle, kRed);
  drop->Place({0, 0}, {48, 300}, {190, 190});
  drop->Shadow = true;
  Image* arrow = AddImage(&drop->GetTransform(), "Icon", Sprite::Arrow, kWhite);
  // The insets leave 90 by 90 of the 190 disc, so the arrow stays square.
  arrow->Stretch(50, 50, 62, 38);
  arrow->GetTransform().SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)));  // points down
  Text* label = AddText(&drop->GetTransform(), "Label", "DROP", 36, kWhite, 3);
  label->Place({0.5f, 0}, {0, 22}, {160, 44});
  // The button goes on the disc's own object, with icon and label as its children.
  return drop->GetGameObject()->AddComponent<Button>();
}

}  // namespace Content::Hud
