#include "balance/upgrade_button_view.h"

#include "framework/ui_kit.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Gameplay::Balance {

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

void UpgradeButtonView::UpdateView(const UpgradeButtonViewModel& m) {
  GameUI::Kit::SetIcon(_fieldIcon, m.FieldIcon);
  if (_fieldName) _fieldName->SetText(m.FieldName);
  if (_fieldCurrentValue) _fieldCurrentValue->SetText(m.FieldCurrentValue);
  if (_fieldAddValue) _fieldAddValue->SetText(m.FieldAddValue);
  if (_upgradePrice) _upgradePrice->SetText(m.UpgradePrice);
  if (_upgradeByCoinsButton) {
    _upgradeByCoinsButton->GetGameObject()->SetActive(!m.UpgradePrice.empty());
    _upgradeByCoinsButton->Interactable = m.IsActiveUpgradeByCoinsButton;
  }
  if (_upgradeByAdsButton) _upgradeByAdsButton->Interactable = m.IsActiveUpgradeByAdsButton;
}

UpgradeButtonView* BuildUpgradeButtonView(Engine::Transform* parent, const UpgradeButtonViewDef& def) {
  using namespace GameUI::Kit;
  Engine::Image* row = AddImage(parent, "Upgrade Row", Engine::Sprite::RoundedRectangle, kRow);
  row->SizeDelta = {def.width, def.height - 12.0f};  // the panel's layout adds the 12 between rows
  row->CornerRadius = 28;
  Engine::Transform* t = &row->GetTransform();
  Engine::Image* icon = AddImage(t, "Icon", Engine::Sprite::Circle, kGrey);
  icon->Place({0, 0.5f}, {18, 0}, {100, 100});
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
  coin->RaycastTarget = false;
  Engine::Text* price = coins->GetGameObject()->GetTransform().Children()[0]->GetGameObject()->GetComponent<Engine::Text>();
  price->Stretch(80, 12, 4, 0);
  Engine::Button* ads = AddButton(t, "Upgrade By Ads", "AD", kBlue, {116, 104});
  ads->GetGameObject()->GetComponent<Engine::Image>()->Place({1, 0.5f}, {-16, 0}, {116, 104});
  ads->Interactable = false;

  auto* view = row->GetGameObject()->AddComponent<UpgradeButtonView>();
  view->_fieldIcon = icon;
  view->_fieldName = name;
  view->_fieldCurrentValue = value;
  view->_fieldAddValue = add;
  view->_upgradePrice = price;
  view->_upgradeByCoinsButton = coins;
  view->_upgradeByAdsButton = ads;
  view->Connect();
  return view;
}

}  // namespace Gameplay::Balance
