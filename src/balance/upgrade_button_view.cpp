/*
 * Builds an upgrade row and shows a view model on it. Data comes in through UpdateView, which
 * fills the texts and sets each button's state; taps go out as signals, from the buttons through
 * Connect and from the row itself through OnPointerClick. The builder has to fill the widget
 * fields before it calls Connect, and it leaves both buttons switched off until the first draw.
 * The row's rotation belongs to the shake, which sets it upright before each wobble and when the
 * row is disabled in the middle of one.
 */
#include "balance/upgrade_button_view.h"

#include "framework/ui_kit.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Gameplay::Balance {

namespace {
// A button that cannot act: a flat grey, its label and coin faded, no shadow.
constexpr glm::vec4 kOffFill{0.72f, 0.73f, 0.76f, 1.0f};
// Labels fade by swapping fill and outline colours, while the coin fades through its alpha alone
// and so keeps its gold.
constexpr glm::vec4 kOffLabel{0.95f, 0.95f, 0.97f, 1.0f};
constexpr glm::vec4 kOffOutline{0.52f, 0.53f, 0.57f, 1.0f};
constexpr float kOffIconAlpha = 0.45f;
}  // namespace

glm::vec4 UpgradeButtonView::CoinsColor(bool active) { return active ? GameUI::Kit::kGreen : kOffFill; }
glm::vec4 UpgradeButtonView::AdsColor(bool active) { return active ? GameUI::Kit::kBlue : kOffFill; }

// Each handler is removed before it is added, so a second call still leaves one handler per button
// and a click is not reported twice.
void UpgradeButtonView::Connect() {
  if (_upgradeByCoinsButton) {
    _upgradeByCoinsButton->OnClick.RemoveKey(this);
    _upgradeByCoinsButton->OnClick.Add([this] { OnUpgradeByCoins.Invoke(); }, this);
  }
  if (_upgradeByAdsButton) {
    _upgradeByAdsButton->OnClick.RemoveKey(this);
    _upgradeByAdsButton->OnClick.Add([this] { OnUpgradeByAds.Invoke(); }, this);
  }
}

void UpgradeButtonView::SetButtonActive(Engine::Button* button, bool active, glm::vec4 color) {
  // UpdateView passes the advertisement button without checking it, so a row may lack one.
  if (!button) return;
  button->Interactable = active;
  // A disabled button component is skipped when a tap looks for its handler, so the tap
  // reaches the row. Its pressed or greyed tint is left neutral: the colours below say it all.
  if (button->Enabled() != active) button->SetEnabled(active);
  auto* image = button->GetGameObject()->GetComponent<Engine::Image>();
  if (image) {
    image->Color = color;
    image->Shadow = active;
    // Disabling may catch the button in the middle of a press; neutral tint and scale keep that
    // state from staying on the grey image.
    if (!active) {
      image->StateTint = glm::vec4(1.0f);
      image->StateScale = 1.0f;
    }
  }
  // Goes by component and not by name, so the price label and the coin both follow the button.
  // Only direct children are reached, and an object with both a text and an image is treated as a
  // label.
  for (Engine::Transform* child : button->GetTransform().Children()) {
    Engine::GameObject* go = child->GetGameObject();
    if (auto* label = go->GetComponent<Engine::Text>()) {
      label->Color = active ? GameUI::Kit::kWhite : kOffLabel;
      label->OutlineColor = active ? GameUI::Kit::kOutline : kOffOutline;
    } else if (auto* icon = go->GetComponent<Engine::Image>()) {
      icon->Color.a = active ? 1.0f : kOffIconAlpha;
    }
  }
}

void UpgradeButtonView::UpdateView(const UpgradeButtonViewModel& m) {
  GameUI::Kit::SetIcon(_fieldIcon, m.FieldIcon);
  if (_fieldName) _fieldName->SetText(m.FieldName);
  if (_fieldCurrentValue) _fieldCurrentValue->SetText(m.FieldCurrentValue);
  if (_fieldAddValue) _fieldAddValue->SetText(m.FieldAddValue);
  if (_upgradePrice) _upgradePrice->SetText(m.UpgradePrice);
  if (_upgradeByCoinsButton) {
    // An empty price means no step is left, and the whole button goes. A price the player cannot
    // meet keeps it visible but grey, and a tap on it then falls through to the row and shakes it.
    _upgradeByCoinsButton->GetGameObject()->SetActive(!m.UpgradePrice.empty());
    SetButtonActive(_upgradeByCoinsButton, m.IsActiveUpgradeByCoinsButton, CoinsColor(m.IsActiveUpgradeByCoinsButton));
  }
  SetButtonActive(_upgradeByAdsButton, m.IsActiveUpgradeByAdsButton, AdsColor(m.IsActiveUpgradeByAdsButton));
}

void UpgradeButtonView::OnPointerClick(const Engine::PointerEvent&) {
  if (IsActiveAndEnabled()) OnRowTap.Invoke();
}

void UpgradeButtonView::Shake() {
  Engine::Transform& t = GetTransform();
  // The running wobble is stopped and the row set upright (the identity quaternion, w first)
  // before the next one starts. Otherwise quick taps would start a wobble from a tilted pose and
  // could leave the row crooked.
  _shake.Kill();
  t.SetLocalRotation(glm::quat(1, 0, 0, 0));
  _shake = Engine::Tweens::PunchRotation(t, {0.0f, 0.0f, _shakeDegrees}, _shakeDuration, 8, 0.6f);
}

void UpgradeButtonView::OnDisable() {
  // Killing the tween halfway would freeze the tilt, so the rotation is reset with it; a row that
  // is not shaking keeps its rotation.
  if (_shake.IsActive()) {
    _shake.Kill();
    GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));  // shown again upright
  }
  // Tells the presenter that the row is hidden, after which it ignores taps and refreshes until
  // the next enable.
  OnClose.Invoke();
}

UpgradeButtonView* BuildUpgradeButtonView(Engine::Transform* parent, const UpgradeButtonViewDef& def) {
  using namespace GameUI::Kit;
  Engine::Image* row = AddImage(parent, "Upgrade Row", Engine::Sprite::RoundedRectangle, kRow);
  // With the default height this is 150 - 12 = 138, so row and gap together make up the 150
  // counted per row.
  row->SizeDelta = {def.width, def.height - 12.0f};  // the panel's layout adds the 12 between rows
  row->CornerRadius = 28;
  Engine::Transform* t = &row->GetTransform();
  Engine::Image* icon = AddImage(t, "Icon", Engine::Sprite::Circle, kGrey);
  icon->Place({0, 0.5f}, {18, 0}, {100, 100});
  SetIcon(icon, "");  // its name tag made now, not at the first draw (which may come in play)
  Engine::Text* name = AddText(t, "Name", "", 44, kInk);
  name->Place({0, 1}, {132, -14}, {330, 56});
  name->Alignment = Engine::TextAlign::Left;
  Engine::Text* value = AddText(t, "Value", "", 52, kInk);
  value->Place({0, 0}, {132, 12}, {150, 60});
  value->Alignment = Engine::TextAlign::Left;
  Engine::Text* add = AddText(t, "Add", "", 46, kGreen, 3);
  add->Place({0, 0}, {290, 12}, {170, 60});
  add->Alignment = Engine::TextAlign::Left;
  Engine::Button* coins = AddButton(t, "Upgrade By Coins", "", kGreen, {230, 104});
  coins->GetGameObject()->GetComponent<Engine::Image>()->Place({1, 0.5f}, {-150, 0}, {230, 104});
  Engine::Image* coin = AddImage(&coins->GetTransform(), "Coin", Engine::Sprite::Coin, kGold);
  coin->Place({0, 0.5f}, {14, 0}, {60, 60});
  // The coin lies over the button and must not catch the taps meant for it.
  coin->RaycastTarget = false;
  // Relies on AddButton having made the label as the button's first child, with the coin added
  // after it. Anything put in front of the label would break this lookup.
  Engine::Text* price = coins->GetGameObject()->GetTransform().Children()[0]->GetGameObject()->GetComponent<Engine::Text>();
  price->Stretch(80, 12, 4, 0);
  Engine::Button* ads = AddButton(t, "Upgrade By Ads", "AD", kBlue, {116, 104});
  ads->GetGameObject()->GetComponent<Engine::Image>()->Place({1, 0.5f}, {-16, 0}, {116, 104});

  auto* view = row->GetGameObject()->AddComponent<UpgradeButtonView>();
  view->_fieldIcon = icon;
  view->_fieldName = name;
  view->_fieldCurrentValue = value;
  view->_fieldAddValue = add;
  view->_upgradePrice = price;
  view->_upgradeByCoinsButton = coins;
  view->_upgradeByAdsButton = ads;
  // Must follow the assignments above: Connect skips a button whose pointer is still null, and its
  // clicks would go nowhere.
  view->Connect();
  // Nothing is offered until a presenter draws the row; the advertisement button never wakes.
  UpgradeButtonView::SetButtonActive(ads, false, UpgradeButtonView::AdsColor(false));
  // Switched off but not hidden: the button stands grey with an empty price until UpdateView
  // decides whether it is shown.
  UpgradeButtonView::SetButtonActive(coins, false, UpgradeButtonView::CoinsColor(false));
  return view;
}

}  // namespace Gameplay::Balance
