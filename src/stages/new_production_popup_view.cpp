/*
 * Builds, fills and animates the popup for a newly bought line. BuildNewProductionPopup lays out
 * the card, wires its widgets into the view and leaves it inactive; Show opens the dialog and
 * writes the model into the widgets, and Update turns the glow. The name label doubles as state,
 * since Hide reads it back to tell listeners which product was shown.
 */
#include "stages/new_production_popup_view.h"

#include <glm/gtc/quaternion.hpp>

#include "framework/ui_kit.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"

void NewProductionPopupView::Show(const NewProductionPopupModel& model) {
  ShowDialog();
  GameUI::Kit::SetIcon(_itemIcon, model.ItemIcon);
  if (_productionName) _productionName->SetText(model.ItemName);
  if (_price) _price->SetText(model.Price);
}

void NewProductionPopupView::Hide() {
  UIDialog::Hide();
  // The model is not kept after Show, so the label is the source of the name; without a label
  // listeners get an empty text.
  OnClose.Invoke(_productionName ? _productionName->GetText() : std::string());
}

void NewProductionPopupView::Update() {
  if (!_glowImage) return;
  // Scaled by the frame's time to keep the speed independent of the frame rate: 30 degrees per
  // second over a 0.02 s frame is 0.6 degrees.
  const float degrees = _glowRotationSpeed * Engine::Time::Delta();
  _glowImage->SetLocalRotation(_glowImage->LocalRotation() *
                               glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

NewProductionPopupView* BuildNewProductionPopup(Engine::Transform* parent, const NewProductionPopupDef& def) {
  using namespace GameUI::Kit;
  DialogFrame f = AddDialogFrame(parent, "New Production Popup", def.cardMin, def.cardMax);
  Engine::Transform* card = &f.card->GetTransform();
  Engine::Image* glow = AddImage(card, "Glow", Engine::Sprite::Plus, glm::vec4(1.0f, 0.86f, 0.3f, 0.45f));
  glow->Place({0.5f, 0.62f}, {0, 0}, {520, 520});
  glow->RaycastTarget = false;
  Engine::Image* icon = AddImage(card, "Icon", Engine::Sprite::Circle, kGrey);
  icon->Place({0.5f, 0.62f}, {0, 0}, {260, 260});
  icon->RaycastTarget = false;
  Engine::Text* name = AddText(card, "Name", "", 84, kInk);
  name->SetAnchors({0.05f, 0.22f}, {0.95f, 0.34f});
  name->SizeDelta = glm::vec2(0.0f);
  Engine::Text* price = AddText(card, "Price", "", 72, kGold, 5);
  price->SetAnchors({0.05f, 0.1f}, {0.95f, 0.2f});
  price->SizeDelta = glm::vec2(0.0f);
  Engine::Button* close = AddButton(card, "Close", "", kRed, {110, 110});
  close->GetGameObject()->GetComponent<Engine::Image>()->Place({1, 1}, {-24, -24}, {110, 110});
  AddImage(&close->GetTransform(), "Cross", Engine::Sprite::Cross, kWhite)->Stretch(26, 26, 26, 26);

  // The view sits on the backdrop, the object switched off below, while the card is only the part
  // that scales.
  auto* view = f.backdrop->GetGameObject()->AddComponent<NewProductionPopupView>();
  view->_itemIcon = icon;
  view->_productionName = name;
  view->_price = price;
  view->_glowImage = &glow->GetTransform();
  view->_glowRotationSpeed = def.glowRotationSpeed;
  view->_dialog = f.group;
  view->_scaleTarget = card;
  view->_startScale = def.startScale;
  view->_showDuration = def.showDuration;
  close->OnClick.Add([view] { view->Hide(); }, view);
  f.backdrop->GetGameObject()->SetActive(false);
  return view;
}
