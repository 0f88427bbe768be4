/*
 * Builds a gear button and a settings dialog from kit widgets and carries the switches' changes to
 * PlayerSettings. A click on the gear copies the current settings into a SettingsModel, which the
 * view shows. A flipped switch first refreshes the ON/OFF texts, then passes through the view's
 * signal to the presenter, which calls the matching setter.
 */
#include "ui/settings_dialog.h"

#include <cmath>

#include "framework/game_systems.h"
#include "framework/ui_kit.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/player_settings.h"

namespace GameUI {

void SettingsDialogView::Show(const SettingsModel& model) {
  if (_soundToggle) _soundToggle->SetIsOn(model.SoundEnabled, false);
  if (_hapticsToggle) _hapticsToggle->SetIsOn(model.HapticsEnabled, false);
  // The switches were set silently, so the handlers from Connect did not run and the texts must be
  // set here.
  SetStates(model);
  UIDialog<SettingsModel>::Show(model);
}

void SettingsDialogView::SetStates(const SettingsModel& model) {
  if (_soundState) _soundState->SetText(model.SoundEnabled ? "ON" : "OFF");
  if (_hapticsState) _hapticsState->SetText(model.HapticsEnabled ? "ON" : "OFF");
}

void SettingsDialogView::Connect() {
  // Reads both switches afresh, a missing one counting as off. Each handler keeps its own copy of
  // this lambda, so it outlives Connect.
  auto states = [this] {
    SetStates({_soundToggle && _soundToggle->IsOn(), _hapticsToggle && _hapticsToggle->IsOn()});
  };
  if (_soundToggle)
    _soundToggle->OnValueChanged.Add([this, states](bool on) { states(); OnSoundToggle.Invoke(on); }, this);
  if (_hapticsToggle)
    _hapticsToggle->OnValueChanged.Add([this, states](bool on) { states(); OnHapticsToggle.Invoke(on); }, this);
  if (_buttonClose) _buttonClose->OnClick.Add([this] { OnButtonClose.Invoke(); }, this);
}

void SettingsPresenter::OnEnable() {
  // Settings given through SetSettings win; otherwise the lookup is repeated at each enabling
  // until it finds some.
  if (!_settings)
    if (auto* services = GameFramework::GameSystems::Services()) _settings = services->Resolve<PlayerSettings>();
  // A second round of hooks would make one click run its handler twice.
  if (_subscribed) return;
  _subscribed = true;
  if (_gear) _gear->OnClick.Add([this] { OpenSettings(); }, this);
  if (_view) {
    _view->OnSoundToggle.Add([this](bool on) { if (_settings) _settings->SetSoundEnabled(on); }, this);
    _view->OnHapticsToggle.Add([this](bool on) { if (_settings) _settings->SetHapticsEnabled(on); }, this);
    _view->OnButtonClose.Add([this] { _view->Hide(); }, this);
  }
}

void SettingsPresenter::OnDisable() {
  if (!_subscribed) return;
  _subscribed = false;
  // The key is the one OnEnable passed to Add, so the next enabling can hook everything afresh.
  if (_gear) _gear->OnClick.RemoveKey(this);
  if (_view) {
    _view->OnSoundToggle.RemoveKey(this);
    _view->OnHapticsToggle.RemoveKey(this);
    _view->OnButtonClose.RemoveKey(this);
  }
}

void SettingsPresenter::OpenSettings() {
  if (!_view) return;
  // Without settings the model keeps its defaults, both on.
  SettingsModel model;
  if (_settings) {
    model.SoundEnabled = _settings->SoundEnabled();
    model.HapticsEnabled = _settings->HapticsEnabled();
  }
  _view->Show(model);
}

namespace {
using namespace Kit;

/// A gear drawn from the kit's shapes: eight teeth round a ring with a hole.
void AddGearIcon(Engine::Transform* parent, float size) {
  const float tooth = size * 0.2f;
  for (int i = 0; i < 8; ++i) {
    auto* t = AddImage(parent, "Tooth", Engine::Sprite::RoundedRectangle, kWhite);
    // The teeth stand 45 degrees apart, clockwise from the top: i = 2 gives 90 degrees, so (sin,
    // cos) is (1, 0), right of the centre.
    const float a = float(i) * 3.14159265f / 4.0f;
    t->Place({0.5f, 0.5f}, glm::vec2(std::sin(a), std::cos(a)) * (size * 0.3f), {tooth, tooth * 1.1f});
    t->CornerRadius = tooth * 0.2f;
    // Positive turns about z run counter-clockwise while a runs clockwise, hence the minus that
    // points each tooth outward.
    t->GetTransform().SetLocalRotation(glm::angleAxis(-a, glm::vec3(0, 0, 1)));
    t->RaycastTarget = false;
  }
  auto* ring = AddImage(parent, "Ring", Engine::Sprite::Ring, kWhite);
  // At size 96 the ring's radius is about 29.8 and the teeth are centred 28.8 out, so they
  // straddle its outer edge.
  ring->Place({0.5f, 0.5f}, {0, 0}, glm::vec2(size * 0.62f));
  ring->RingThickness = size * 0.14f;
  ring->RaycastTarget = false;
}

/// A row of the dialog: the setting's name at the left, its state and switch at the right.
Engine::Toggle* AddSwitchRow(Engine::Transform* card, const char* name, const char* label, float top,
                             Engine::Text** state) {
  auto* row = AddImage(card, name, Engine::Sprite::RoundedRectangle, kRow);
  // The anchors span 88% of the card's width, so the zero width in SizeDelta adds nothing: a
  // 920-unit card gives a row of 809.6.
  row->SetAnchors({0.06f, 1}, {0.94f, 1});
  row->Pivot = {0.5f, 1};
  row->AnchoredPosition = {0, -top};
  row->SizeDelta = {0, 150};
  row->CornerRadius = 36;
  row->RaycastTarget = false;
  Engine::Text* text = AddText(&row->GetTransform(), "Label", label, 64, kInk);
  // The 420 keeps the name clear of the state text, which reaches 250 + 130 = 380 units in from
  // the right.
  text->Stretch(40, 420, 10, 10);
  text->Alignment = Engine::TextAlign::Left;
  *state = AddText(&row->GetTransform(), "State", "ON", 52, kInk);
  (*state)->Place({1, 0.5f}, {-250, 0}, {130, 90});
  Engine::Toggle* toggle = AddToggle(&row->GetTransform(), "Switch", kGreen, {190, 96});
  toggle->GetGameObject()->GetComponent<Engine::Image>()->Place({1, 0.5f}, {-32, 0}, {190, 96});
  // Half the height of 96, which makes the ends full half circles.
  toggle->GetGameObject()->GetComponent<Engine::Image>()->CornerRadius = 48;
  // The knob: a white disc on top, at the right while on (the highlight carries it).
  auto* knobOff = AddImage(&toggle->GetTransform(), "Knob", Engine::Sprite::Circle, kWhite);
  // The inset of 8 matches the space above and below the knob: (96 - 80) / 2.
  knobOff->Place({0, 0.5f}, {8, 0}, {80, 80});
  knobOff->RaycastTarget = false;
  knobOff->GetTransform().SetAsFirstSibling();  // under the highlight, which covers it while on
  // Only an Image graphic gets the round ends and the right-hand knob.
  if (auto* on = dynamic_cast<Engine::Image*>(toggle->Graphic)) {
    on->CornerRadius = 48;
    auto* knobOn = AddImage(&on->GetTransform(), "Knob", Engine::Sprite::Circle, kWhite);
    knobOn->Place({1, 0.5f}, {-8, 0}, {80, 80});
    knobOn->RaycastTarget = false;
  }
  return toggle;
}
}  // namespace

SettingsPresenter* BuildSettingsUI(Engine::Transform* hud, Engine::Transform* dialogs, const SettingsUIDef& def) {
  Engine::Button* gear = AddButton(hud, "Settings Button", "", kPanel, glm::vec2(def.gearSize));
  auto* gearImage = gear->GetGameObject()->GetComponent<Engine::Image>();
  gearImage->Shape = Engine::Sprite::Circle;
  gearImage->Place({0, 1}, def.gearOffset, glm::vec2(def.gearSize));
  AddGearIcon(&gear->GetTransform(), def.gearSize);

  DialogFrame f = AddDialogFrame(dialogs, "Settings Dialog", {0.5f, 0.5f}, {0.5f, 0.5f});
  // A fixed size of its own: as a share of the screen it would be too short for its rows on a
  // landscape screen, whose canvas is only about 1440 units tall.
  f.card->SizeDelta = def.dialogSize;
  Engine::Transform* card = &f.card->GetTransform();
  Engine::Text* title = AddText(card, "Title", "SETTINGS", 84, kInk);
  // Ending at 80% leaves room for the close button: on a 920-unit card the title stops at 736 and
  // the button starts at 774.
  title->SetAnchors({0.06f, 1}, {0.80f, 1});
  title->Pivot = {0.5f, 1};
  title->AnchoredPosition = {0, -40};
  title->SizeDelta = {0, 110};
  title->Alignment = Engine::TextAlign::Left;
  Engine::Button* close = AddButton(card, "Close", "", kRed, {110, 110});
  close->GetGameObject()->GetComponent<Engine::Image>()->Place({1, 1}, {-36, -36}, {110, 110});
  AddImage(&close->GetTransform(), "Cross", Engine::Sprite::Cross, kWhite)->Stretch(28, 28, 28, 28);

  auto* view = f.backdrop->GetGameObject()->AddComponent<SettingsDialogView>();
  view->_dialog = f.group;
  view->_scaleTarget = card;
  // Rows are 150 tall, so tops at 190 and 370 leave a gap of 30, and the second ends at 520 of the
  // default 580.
  view->_soundToggle = AddSwitchRow(card, "Sound", "Sound", 190, &view->_soundState);
  view->_hapticsToggle = AddSwitchRow(card, "Haptics", "Vibration", 370, &view->_hapticsState);
  view->_buttonClose = close;
  // Connect skips null widgets, so the fields above must be set first.
  view->Connect();
  f.backdrop->GetGameObject()->SetActive(false);

  return gear->GetGameObject()->AddComponent<SettingsPresenter>(gear, view);
}

}  // namespace GameUI
