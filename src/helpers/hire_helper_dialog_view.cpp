/*
 * Builds the hire dialog, fills it from a model and turns its button clicks into signals.
 * BuildHireHelperDialog lays out the card, puts the view on the backdrop object and wires the
 * buttons. Show then writes price and duration through stack buffers and sets the hire button's
 * state. Refusing and closing both go through Hide, so whoever listens to OnClose hears of either.
 */
#include "helpers/hire_helper_dialog_view.h"

#include <cmath>
#include <cstdio>

#include "framework/ui_kit.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

// The returned view points into `out`, so it is good only as long as that buffer. The longest int
// needs 13 bytes with the dollar sign and the terminator, well within 32.
std::string_view HireHelperDialogView::PriceText(int price, char (&out)[32]) {
  const int n = std::snprintf(out, sizeof out, "$%d", price);
  return {out, static_cast<std::size_t>(n > 0 ? n : 0)};
}

std::string_view HireHelperDialogView::DurationText(float seconds, char (&out)[48]) {
  // Whole minutes, never rounded up: 200 s is 3.33 minutes and reads 3, and 59 s reads 0. Infinity
  // and NaN become 0, because converting them to an integer is undefined.
  const double minutes = std::isfinite(seconds) ? std::trunc(static_cast<double>(seconds) / 60.0) : 0.0;
  const int n = std::snprintf(out, sizeof out, "Hire for %lld minutes", static_cast<long long>(minutes));
  return {out, static_cast<std::size_t>(n > 0 ? n : 0)};
}

void HireHelperDialogView::Show(const HelperHireDialogModel& model) {
  ShowDialog();
  char price[32], duration[48];
  if (_hirePriceView) _hirePriceView->SetText(PriceText(model.HelperHirePrice, price));
  if (_duration) _duration->SetText(DurationText(model.HelperHireDuration, duration));
  SetHireInteractable(model.HelperHireButtonIsInteractable);
}

// Called by Show and again by the presenter whenever the coins change, so the colour and the
// button's state must be set together here.
void HireHelperDialogView::SetHireInteractable(bool interactable) {
  if (!_hireButton) return;
  _hireButton->Interactable = interactable;
  if (auto* image = _hireButton->GetGameObject()->GetComponent<Engine::Image>())
    image->Color = interactable ? GameUI::Kit::kGreen : GameUI::Kit::kGrey;
}

void HireHelperDialogView::Hide() {
  // Read before the base class hides the dialog, since afterwards the answer would be lost. Hiding
  // a dialog that is not shown therefore raises no OnClose.
  const bool wasShown = IsShown();
  UIDialog::Hide();
  if (wasShown) OnClose.Invoke();
}

HireHelperDialogView* BuildHireHelperDialog(Engine::Transform* parent, const HireHelperDialogDef& def) {
  using namespace GameUI::Kit;
  DialogFrame f = AddDialogFrame(parent, "Hire Helper Dialog", def.cardMin, def.cardMax);
  Engine::Transform* card = &f.card->GetTransform();
  Engine::Text* title = AddText(card, "Title", "Hire a helper", 76, kInk);
  title->SetAnchors({0.06f, 0.80f}, {0.80f, 0.94f});
  title->SizeDelta = glm::vec2(0.0f);
  Engine::Image* icon = AddImage(card, "Icon", Engine::Sprite::Circle, glm::vec4(1.0f, 0.55f, 0.15f, 1.0f));
  icon->Place({0.5f, 0.62f}, {0, 0}, {190, 190});
  icon->RaycastTarget = false;
  Engine::Text* duration = AddText(card, "Duration", "", 60, kInk);
  duration->SetAnchors({0.06f, 0.36f}, {0.94f, 0.48f});
  duration->SizeDelta = glm::vec2(0.0f);
  // Side by side, each 40 units in from its edge of the card (the anchor is the pivot too), with
  // a gap between them on the narrowest card (0.8 of a phone's width).
  Engine::Button* hire = AddButton(card, "Hire", "", kGreen, {340, 150});
  hire->GetGameObject()->GetComponent<Engine::Image>()->Place({1.0f, 0.17f}, {-40, 0}, {340, 150});
  Engine::Text* price = AddText(&hire->GetTransform(), "Price", "", 68, kWhite, 4);
  price->Stretch(10, 10, 10, 10);
  Engine::Button* refuse = AddButton(card, "Refuse", "No, thanks", kRed, {340, 150});
  refuse->GetGameObject()->GetComponent<Engine::Image>()->Place({0.0f, 0.17f}, {40, 0}, {340, 150});
  Engine::Button* close = AddButton(card, "Close", "", kRed, {110, 110});
  close->GetGameObject()->GetComponent<Engine::Image>()->Place({1, 1}, {-24, -24}, {110, 110});
  AddImage(&close->GetTransform(), "Cross", Engine::Sprite::Cross, kWhite)->Stretch(26, 26, 26, 26);

  // Room for the longest texts now: filling them at an opening in play allocates nothing.
  duration->SetText("Hire for 0000000000000000000 minutes");
  price->SetText("$00000000000000000000");
  // The view sits on the backdrop's object, the same one that is switched off at the end, so the
  // dialog starts out hidden.
  auto* view = f.backdrop->GetGameObject()->AddComponent<HireHelperDialogView>();
  view->_hireButton = hire;
  view->_refuseButton = refuse;
  view->_hirePriceView = price;
  view->_duration = duration;
  view->_dialog = f.group;
  view->_scaleTarget = card;
  // A press does not close the dialog by itself: the presenter hides it once the hire went
  // through, so a press it turns down leaves the offer open.
  hire->OnClick.Add([view] { view->OnHire.Invoke(); }, view);
  refuse->OnClick.Add(
      [view] {
        // Raised before Hide, so listeners get OnRefuse first and OnClose second.
        view->OnRefuse.Invoke();
        view->Hide();
      },
      view);
  close->OnClick.Add([view] { view->Hide(); }, view);
  f.backdrop->GetGameObject()->SetActive(false);
  return view;
}
