#include "balance/upgrade_dialog_view.h"

#include "framework/ui_kit.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/vertical_layout.h"

namespace Gameplay::Balance {

Engine::Transform* UpgradePanelView::Content() {
  return _layoutGroup ? &_layoutGroup->GetTransform() : &GetTransform();
}

void UpgradePanelView::FitTabs() {
  const float height = RowHeight * static_cast<float>(_upgradeButtons.size()) + ExtraHeight;
  for (Engine::Widget* tab : _parentTabs)
    if (tab) tab->SizeDelta = {tab->SizeDelta.x, height};
}

void UpgradeDialogView::Connect() {
  if (_playerSelect) {
    _playerSelect->OnValueChanged.RemoveKey(this);
    _playerSelect->OnValueChanged.Add([this](bool on) { PlayerToggle(on); }, this);
  }
  if (_closeDialogButton) {
    _closeDialogButton->OnClick.RemoveKey(this);
    _closeDialogButton->OnClick.Add([this] { Hide(); }, this);
  }
}

void UpgradeDialogView::PlayerToggle(bool isOn) {
  if (isOn) {
    OnPlayerSelect.Invoke();
    if (_assemblyTab) _assemblyTab->SetAsFirstSibling();
  } else {
    OnAssembleSelect.Invoke();
    if (_playerTab) _playerTab->SetAsFirstSibling();
  }
  ShowFrontCard();
}

void UpgradeDialogView::ShowFrontCard() {
  // The tabs' cards fit their own rows: a taller card behind would stick out below the front
  // one as an empty sheet, its rows with it (and they would take taps). Only the front card's
  // sheet and rows are shown; both headers stay. Rows brought forward redraw as they are
  // enabled, so they show the coins of now.
  const bool playerFront = PlayerTabInFront();
  for (Engine::Transform* tab : {_playerTab, _assemblyTab}) {
    auto* card = tab ? tab->GetGameObject()->GetComponent<Engine::Image>() : nullptr;
    if (!card) continue;
    const bool front = (tab == _playerTab) == playerFront;
    card->Color.a = front ? 1.0f : 0.0f;
    card->Shadow = front;
  }
  if (_playerUpgradePanelView) _playerUpgradePanelView->GetGameObject()->SetActive(playerFront);
  if (_assembleUpgradePanelView) _assembleUpgradePanelView->GetGameObject()->SetActive(!playerFront);
}

bool UpgradeDialogView::PlayerTabInFront() const {
  return _playerTab && _assemblyTab && _playerTab->GetSiblingIndex() > _assemblyTab->GetSiblingIndex();
}

void UpgradeDialogView::Show(const UpgradeDialogModel& model) {
  ShowDialog();
  GameUI::Kit::SetIcon(_productIcon, model.ProductSprite);
  if (_playerButtonMessage) _playerButtonMessage->SetText(model.PlayerMessage);
  if (_assemblyButtonMessage) _assemblyButtonMessage->SetText(model.AssembleMessage);
}

namespace {
struct Tab {
  Engine::Image* card;
  Engine::Toggle* header;
  Engine::Text* label;
  Engine::Image* icon;
  UpgradePanelView* panel;
};

Tab AddTab(Engine::Transform* parent, const char* name, float x, const UpgradeDialogViewDef& def) {
  using namespace GameUI::Kit;
  Tab tab{};
  tab.card = AddImage(parent, name, Engine::Sprite::RoundedRectangle, kCard);
  tab.card->Place({0.5f, 1}, {0, -150}, {def.tabWidth, UpgradePanelView::ExtraHeight});
  tab.card->CornerRadius = 44;
  tab.card->Shadow = true;
  Engine::Transform* t = &tab.card->GetTransform();
  // The header sticks out above the card, left for the worker and right for the line.
  tab.header = AddToggle(t, "Header", kBlue, {def.tabWidth * 0.5f - 20, 130});
  auto* headerImage = tab.header->GetGameObject()->GetComponent<Engine::Image>();
  headerImage->Place({x, 1}, {0, 110}, {def.tabWidth * 0.5f - 20, 130});
  headerImage->Pivot.x = 0.5f;  // centred on its quarter, so the two headers sit side by side
  Engine::Transform* h = &tab.header->GetTransform();
  // On a light badge, so the icon reads on the header's colour whether the tab is on or off.
  Engine::Image* badge = AddImage(h, "Icon Badge", Engine::Sprite::Circle, kCard);
  badge->Place({0, 0.5f}, {8, 0}, {112, 112});
  badge->RaycastTarget = false;
  tab.icon = AddImage(h, "Icon", Engine::Sprite::Circle, kGrey);
  tab.icon->Place({0, 0.5f}, {16, 0}, {96, 96});
  tab.icon->RaycastTarget = false;
  tab.label = AddText(h, "Label", "", 52, kWhite, 4);
  tab.label->Stretch(120, 16, 8, 8);
  auto* content = Engine::GameObject::Create("Rows", t);
  auto* contentWidget = content->AddComponent<Engine::Image>();
  contentWidget->Color = glm::vec4(0);
  contentWidget->RaycastTarget = false;
  contentWidget->Stretch(24, 24, 24, 40);
  auto* layout = content->AddComponent<Engine::VerticalLayout>();
  layout->Spacing = 12;  // rows of 138 and their gap: 150 per row
  tab.panel = content->AddComponent<UpgradePanelView>();
  tab.panel->_layoutGroup = layout;
  tab.panel->_parentTabs = {tab.card};
  return tab;
}
}  // namespace

UpgradeDialogView* BuildUpgradeDialogView(Engine::Transform* parent, const UpgradeDialogViewDef& def) {
  using namespace GameUI::Kit;
  auto* root = AddImage(parent, "Upgrade Dialog", Engine::Sprite::Rectangle, kBackdrop);
  root->Stretch();
  auto* group = root->GetGameObject()->AddComponent<Engine::CanvasGroup>();
  auto* area = AddImage(&root->GetTransform(), "Area", Engine::Sprite::Rectangle, glm::vec4(0));
  area->SetAnchors(def.cardMin, def.cardMax);
  area->SizeDelta = glm::vec2(0);
  Engine::Transform* a = &area->GetTransform();
  Tab assembly = AddTab(a, "Assembly Tab", 0.75f, def);
  Tab player = AddTab(a, "Player Tab", 0.25f, def);  // last: in front at first
  auto* toggles = a->GetGameObject()->AddComponent<Engine::ToggleGroup>();
  player.header->Group = toggles;
  assembly.header->Group = toggles;
  player.header->SetIsOn(true, false);
  SetIcon(player.icon, "icon_stack");
  Engine::Button* close = AddButton(a, "Close", "", kRed, {120, 120});
  // Over the cards' right edge rather than the area's: on a landscape screen the area reaches
  // the screen's right side, under the coins.
  auto* closeImage = close->GetGameObject()->GetComponent<Engine::Image>();
  closeImage->Place({0.5f, 1}, {def.tabWidth * 0.5f - 10, 130}, {120, 120});
  closeImage->Pivot = {1, 1};
  AddImage(&close->GetTransform(), "Cross", Engine::Sprite::Cross, kWhite)->Stretch(28, 28, 28, 28);

  auto* view = root->GetGameObject()->AddComponent<UpgradeDialogView>();
  view->_dialog = group;
  view->_scaleTarget = a;
  view->_startScale = def.startScale;
  view->_showDuration = def.showDuration;
  view->_playerUpgradePanelView = player.panel;
  view->_assembleUpgradePanelView = assembly.panel;
  view->_playerSelect = player.header;
  view->_assembleSelect = assembly.header;
  view->_closeDialogButton = close;
  view->_playerButtonMessage = player.label;
  view->_assemblyButtonMessage = assembly.label;
  view->_playerTab = &player.card->GetTransform();
  view->_assemblyTab = &assembly.card->GetTransform();
  view->_playerIcon = player.icon;
  view->_productIcon = assembly.icon;
  GameUI::Kit::MakeIconRoom(view->_playerIcon);
  GameUI::Kit::MakeIconRoom(view->_productIcon);
  view->Connect();
  view->ShowFrontCard();
  root->GetGameObject()->SetActive(false);
  return view;
}

}  // namespace Gameplay::Balance
