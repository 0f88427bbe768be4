/*
 * Turns pointer events into presses, clicks and toggle changes, and restyles the Widget on the
 * same object every frame. A press sets _held, from which Update picks tint and scale. A toggle
 * click ends in SetIsOn, which tells the group, and the group switches the other toggles off
 * through SetIsOn again.
 */
#include "platform/ui/button.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace Engine {

bool Selectable::IsInteractable() const {
  if (!Interactable || !IsActiveAndEnabled()) return false;
  // Starts at the object itself, so a canvas group beside the selectable blocks it too; disabled
  // groups are ignored.
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    if (auto* g = t->GetGameObject()->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->Interactable)
      return false;
  return true;
}

void Selectable::OnPointerDown(const PointerEvent&) { _held = IsInteractable(); }
void Selectable::OnPointerUp(const PointerEvent&) { _held = false; }
void Selectable::OnDisable() { _held = false; Update(); }

// The look follows the state every frame, so interactable can be flipped from anywhere.
void Selectable::Update() {
  Widget* w = GetComponent<Widget>();
  if (!w) return;
  bool on = IsInteractable();
  w->StateTint = !on ? DisabledTint : (_held ? PressedTint : glm::vec4(1.0f));
  w->StateScale = on && _held ? PressedScale : 1.0f;
}

Signal<>& Button::OnAnyClick() {
  static Signal<> signal;
  return signal;
}

void Button::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  OnAnyClick().Invoke();
  OnClick.Invoke();
}

void Toggle::Start() {
  if (Group) Group->Add(this);
  ApplyGraphic();
}

void Toggle::OnDestroy() {
  if (Group) Group->Remove(this);
}

void Toggle::ApplyGraphic() {
  if (Graphic) Graphic->GetGameObject()->SetActive(_isOn);
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (_isOn == on) return;
  _isOn = on;
  ApplyGraphic();
  // Only switching on reaches the group, so the SetIsOn(false) calls it makes cannot recurse back
  // here. The others raise OnValueChanged(false) before this toggle raises true.
  if (on && Group) Group->NotifyOn(this);
  if (notify) OnValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  // Returns before OnAnyClick, so a refused click raises no signal.
  if (_isOn && Group && !Group->CanTurnOff(this)) return;  // a tab stays selected
  Button::OnAnyClick().Invoke();
  SetIsOn(!_isOn);
}

void ToggleGroup::Add(Toggle* t) {
  for (auto& r : _toggles)
    if (r.Get() == t) return;
  _toggles.emplace_back(t);
  // Uses up one MakeRoomForOne reservation; a duplicate Add returns earlier and leaves the count
  // alone.
  if (_waiting > 0) --_waiting;
  t->Group = this;
}

void ToggleGroup::Remove(Toggle* t) {
  std::erase_if(_toggles, [t](const ObjectRef<Toggle>& r) { return !r || r.RawPtr() == t; });
}

void ToggleGroup::NotifyOn(Toggle* on) {
  for (auto& r : _toggles)
    if (Toggle* t = r.Get(); t && t != on) t->SetIsOn(false);
}

bool ToggleGroup::CanTurnOff(Toggle* t) const { return AllowSwitchOff; }

}  // namespace Engine
