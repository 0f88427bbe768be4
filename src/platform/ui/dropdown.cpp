/*
 * Keeps a clamped choice among the options and, while open, a set of temporary objects showing
 * them. Show builds a blocker and a list under the canvas root, not under the dropdown, so Hide
 * has to remove them explicitly. The reference to the list doubles as the open state, and clicks
 * on rows or the blocker lead back to Hide.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Engine {

void Dropdown::SetOptions(std::vector<std::string> options) {
  _options = std::move(options);
  // Clamps the old choice to the new options without notifying: index 4 becomes 2 when three
  // options remain.
  SetValue(_value, false);
  RefreshCaption();
}

void Dropdown::AddOption(std::string option) {
  _options.push_back(std::move(option));
  SetValue(_value, false);
  RefreshCaption();
}

void Dropdown::SetValue(int v, bool notify) {
  int n = int(_options.size());
  // An empty list needs its own case, as std::clamp must not get an upper bound of -1 below 0.
  v = n == 0 ? -1 : std::clamp(v, 0, n - 1);
  if (v == _value) { RefreshCaption(); return; }
  _value = v;
  RefreshCaption();
  if (notify) OnValueChanged.Invoke(v);
}

void Dropdown::RefreshCaption() {
  if (!CaptionText) return;
  CaptionText->SetText(_value >= 0 && _value < int(_options.size()) ? _options[std::size_t(_value)] : "");
}

void Dropdown::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  if (IsExpanded()) Hide();
  else Show();
}

void Dropdown::Show() {
  if (IsExpanded() || _options.empty()) return;
  Widget* self = GetComponent<Widget>();
  Canvas* canvas = self ? self->GetCanvas() : nullptr;
  if (!canvas) return;
  float scale = canvas->ScaleFactor();
  glm::vec2 canvasSize = canvas->ReferenceSize();
  Rect r = self->ScreenRect();
  Transform* root = &canvas->GetTransform();

  // A transparent blocker under the list closes it on a click anywhere else.
  GameObject* blocker = GameObject::Create("Dropdown Blocker", root);
  auto* bi = blocker->AddComponent<Image>();
  bi->Stretch();
  bi->Color = {0, 0, 0, 0};
  blocker->AddComponent<Button>()->OnClick.Add([this] { Hide(); }, this);
  _blocker = blocker;

  GameObject* list = GameObject::Create("Dropdown List", root);
  auto* li = list->AddComponent<Image>();
  li->Shape = Sprite::RoundedRectangle;
  li->CornerRadius = 20;
  li->Color = ListColor;
  li->Shadow = true;
  const float pad = 12;
  float height = ItemHeight * float(_options.size()) + pad * 2;
  // The list's top left is the dropdown's lower left: with scale 0.5, canvas height 1920, r.y 400
  // and r.h 50, y is 1920 - 900 = 1020.
  glm::vec2 topLeft{r.x / scale, canvasSize.y - (r.y + r.h) / scale};  // y up from the canvas bottom
  // Three rows of 110 plus padding are 354 high; from y 200 they would end at -154. With a
  // dropdown 100 high the top moves to 654, leaving the list's bottom at 300, the dropdown's top
  // edge.
  if (topLeft.y - height < 0) topLeft.y = std::min(canvasSize.y, topLeft.y + r.h / scale + height);  // open upward
  li->AnchorMin = li->AnchorMax = {0, 0};
  li->Pivot = {0, 1};
  li->AnchoredPosition = topLeft;
  li->SizeDelta = {r.w / scale, height};
  _list = list;

  _items.clear();
  for (std::size_t i = 0; i < _options.size(); ++i) {
    GameObject* item = GameObject::Create("Item " + std::to_string(i), &list->GetTransform());
    auto* img = item->AddComponent<Image>();
    img->Shape = Sprite::RoundedRectangle;
    img->CornerRadius = 14;
    img->Color = int(i) == _value ? HighlightColor : glm::vec4(1, 1, 1, 0);
    img->AnchorMin = {0, 1};
    img->AnchorMax = {1, 1};
    img->Pivot = {0.5f, 1};
    img->SizeDelta = {-pad * 2, ItemHeight};
    img->AnchoredPosition = {0, -pad - ItemHeight * float(i)};
    int index = int(i);
    // Listeners run inside SetValue, while the list is still open; Hide follows even when the
    // choice is unchanged.
    item->AddComponent<Button>()->OnClick.Add([this, index] { SetValue(index); Hide(); }, this);
    GameObject* label = GameObject::Create("Text", &item->GetTransform());
    auto* t = label->AddComponent<Text>();
    t->Stretch(28, 28, 0, 0);
    t->Alignment = TextAlign::Left;
    t->FontSize = std::min(56.0f, ItemHeight * 0.5f);
    t->ShrinkToFit = true;
    t->Color = int(i) == _value ? glm::vec4(1) : ItemTextColor;
    t->SetText(_options[i]);
    _items.push_back(item);
  }
}

void Dropdown::Hide() {
  if (GameObject* l = _list.Get()) GameObject::Destroy(l);
  if (GameObject* b = _blocker.Get()) GameObject::Destroy(b);
  // Resetting the references makes IsExpanded false at once and a repeated Hide harmless.
  _list.Reset();
  _blocker.Reset();
  _items.clear();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::OnDestroy() { Hide(); }

}  // namespace Engine
