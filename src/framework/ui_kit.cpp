/*
 * Builds widgets by creating a named object under a parent, adding its component and setting its
 * look; buttons, toggles and dialog frames are layered from the image and text builders. Icons
 * come from one table searched by name: SetIcon copies the matching look onto the image and stores
 * the name in a tag component beside it, which IconName reads back. MakeIconRoom only prepares
 * that tag.
 */
#include "framework/ui_kit.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

namespace GameUI::Kit {
using namespace Engine;

namespace {
struct IconLook {
  std::string_view name;
  Sprite shape;
  glm::vec4 color;
};
// The icon names of the designers' assets; anything else reads as a neutral disc.
constexpr glm::vec4 kTeal{0.16f, 0.70f, 0.68f, 1}, kOrange{0.98f, 0.55f, 0.18f, 1}, kViolet{0.58f, 0.38f, 0.86f, 1};
// Every icon lookup reads this table, so a new icon needs just a row here. Shapes may repeat with
// another colour: icon_glass and icon_doors are both rounded rectangles, one blue, one orange.
const IconLook kIcons[] = {
    {"icon_bicycle", Sprite::Bicycle, kTeal},  {"icon_motorcycle", Sprite::Motorcycle, kOrange},
    {"icon_oldcar", Sprite::Car, kViolet},  {"icon_stack", Sprite::Plus, kBlue},
    {"icon_speed", Sprite::Arrow, kGreen},     {"icon_paint", Sprite::Circle, kRed},
    {"icon_wheel", Sprite::Ring, kInk},        {"icon_glass", Sprite::RoundedRectangle, kBlue},
    {"icon_wrench", Sprite::Wrench, kRed},     {"icon_doors", Sprite::RoundedRectangle, kOrange},
    {"icon_helper", Sprite::HandPointer, kOrange}, {"icon_coin", Sprite::Coin, kGold},
    {"icon_worker", Sprite::Circle, kGold},
};
// The name an icon image shows, kept beside it.
struct IconNameTag : Component {
  // Unknown names are stored too, so IconName returns what was asked for even when the disc is
  // shown.
  std::string name;
};
}  // namespace

Image* AddImage(Transform* parent, const char* name, Sprite shape, glm::vec4 color) {
  auto* img = GameObject::Create(name, parent)->AddComponent<Image>();
  img->Shape = shape;
  img->Color = color;
  return img;
}

Text* AddText(Transform* parent, const char* name, std::string_view text, float size, glm::vec4 color, float outline) {
  auto* t = GameObject::Create(name, parent)->AddComponent<Text>();
  t->SetText(text);
  t->FontSize = size;
  t->Color = color;
  t->OutlineColor = kOutline;
  t->OutlineWidth = outline;
  t->ShrinkToFit = true;
  return t;
}

Button* AddButton(Transform* parent, const char* name, std::string_view label, glm::vec4 color, glm::vec2 size) {
  Image* img = AddImage(parent, name, Sprite::RoundedRectangle, color);
  img->SizeDelta = size;
  // Corner radius and label size follow the height: a button 100 high gets a radius of 30 and a
  // font size of 45.
  img->CornerRadius = size.y * 0.3f;
  img->Shadow = true;
  auto* b = img->GetGameObject()->AddComponent<Button>();
  Text* t = AddText(&img->GetTransform(), "Label", label, size.y * 0.45f, kWhite, 4);
  t->Stretch(16, 16, 4, 0);
  return b;
}

Toggle* AddToggle(Transform* parent, const char* name, glm::vec4 color, glm::vec2 size) {
  Image* img = AddImage(parent, name, Sprite::RoundedRectangle, kGrey);
  img->SizeDelta = size;
  img->CornerRadius = 28;
  Image* on = AddImage(&img->GetTransform(), "On", Sprite::RoundedRectangle, color);
  on->Stretch();
  on->CornerRadius = 28;
  // The highlight covers the whole header, so it must not take the presses meant for the toggle
  // beneath it.
  on->RaycastTarget = false;
  auto* t = img->GetGameObject()->AddComponent<Toggle>();
  t->Graphic = on;
  return t;
}

void MakeIconRoom(Image* image) {
  if (!image) return;
  auto* tag = image->GetGameObject()->GetComponent<IconNameTag>();
  if (!tag) tag = image->GetGameObject()->AddComponent<IconNameTag>();
  // Measured from the table so that a longer name added later is covered; at present
  // "icon_motorcycle" sets it, at 15 characters.
  std::size_t longest = 0;
  for (const IconLook& look : kIcons) longest = std::max(longest, look.name.size());
  tag->name.reserve(longest);
}

void SetIcon(Image* image, std::string_view iconName) {
  if (!image) return;
  auto* tag = image->GetGameObject()->GetComponent<IconNameTag>();
  if (!tag) tag = image->GetGameObject()->AddComponent<IconNameTag>();
  tag->name.assign(iconName);  // into the room the last name left
  for (const IconLook& look : kIcons)
    if (look.name == iconName) {
      image->Shape = look.shape;
      image->Color = look.color;
      return;
    }
  // Both fields are set here as well, so an image that showed a known icon before keeps nothing of
  // it.
  image->Shape = Sprite::Circle;
  image->Color = kGrey;
}

bool HasIcon(std::string_view iconName) {
  for (const IconLook& look : kIcons)
    if (look.name == iconName) return true;
  return false;
}

std::string_view IconName(const Image* image) {
  const auto* tag = image ? image->GetGameObject()->GetComponent<IconNameTag>() : nullptr;
  // The view points into the tag's own string, so a later SetIcon on the image can change or
  // invalidate it; copy the name to keep it.
  return tag ? std::string_view(tag->name) : std::string_view();
}

DialogFrame AddDialogFrame(Transform* parent, const char* name, glm::vec2 cardMin, glm::vec2 cardMax) {
  DialogFrame f;
  f.backdrop = AddImage(parent, name, Sprite::Rectangle, kBackdrop);
  f.backdrop->Stretch();
  f.group = f.backdrop->GetGameObject()->AddComponent<CanvasGroup>();
  f.card = AddImage(&f.backdrop->GetTransform(), "Card", Sprite::RoundedRectangle, kCard);
  f.card->SetAnchors(cardMin, cardMax);
  // With no size of its own the card takes its extent from the anchors: x from 0.1 to 0.9 gives
  // four fifths of the backdrop's width.
  f.card->SizeDelta = glm::vec2(0.0f);
  f.card->CornerRadius = 48;
  f.card->Shadow = true;
  return f;
}

}  // namespace GameUI::Kit
