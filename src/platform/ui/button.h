#pragma once
// Selectables: a push button, a toggle, and a group that keeps one toggle of a set on (tabs).
// They sit on an object with a Widget (usually an Image), which gives their rectangle and look.
#include <vector>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/ui/widget.h"

namespace Engine {

class Selectable : public Component, public IPointerHandler {
 public:
  bool Interactable = true;
  float PressedScale = 0.94f;                    ///< look while held
  glm::vec4 PressedTint{0.85f, 0.85f, 0.85f, 1.0f};
  glm::vec4 DisabledTint{0.62f, 0.62f, 0.62f, 0.75f};

  /// Interactable and not inside a non-interactable canvas group.
  bool IsInteractable() const;
  bool IsPressed() const { return _held; }

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 protected:
  void Update() override;
  void OnDisable() override;
  bool _held = false;
};

class Button : public Selectable {
 public:
  Signal<> OnClick;
  /// Raised on a click of any button or toggle, before its own handlers (a tap's sound).
  static Signal<>& OnAnyClick();
  void OnPointerClick(const PointerEvent& e) override;
};

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Signal<bool> OnValueChanged;
  Widget* Graphic = nullptr;  ///< shown while on (a check mark or a tab highlight)
  ToggleGroup* Group = nullptr;

  bool IsOn() const { return _isOn; }
  /// Sets the value; raises OnValueChanged when it changes and `notify` is set.
  void SetIsOn(bool on, bool notify = true);
  void OnPointerClick(const PointerEvent& e) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void ApplyGraphic();
  bool _isOn = false;
};

/// Exactly one toggle of the group stays on (unless AllowSwitchOff).
class ToggleGroup : public Component {
 public:
  bool AllowSwitchOff = false;
  void Add(Toggle* t);
  void Remove(Toggle* t);
  /// Room for one more toggle (one that will join the group when it first starts).
  void MakeRoomForOne() { _toggles.reserve(_toggles.size() + ++_waiting); }
  void NotifyOn(Toggle* on);
  bool CanTurnOff(Toggle* t) const;

 private:
  std::vector<ObjectRef<Toggle>> _toggles;
  std::size_t _waiting = 0;  ///< toggles that made room and have not joined yet
};

}  // namespace Engine
