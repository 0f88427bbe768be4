/*
 * Turns a finger or the steering keys into a vector of length at most 1, and draws the stick while
 * it is held. Both sources feed ProcessOffset, which stores _input and raises the drag signals,
 * and both end in Release. _held says that a press is running and _keyboard that the keys own it;
 * a finger takes over from the keys, not the other way round. Pointer calls come from UiSystem,
 * where the stick registers while enabled; the keys are polled in Update.
 */
#include "platform/ui/joystick.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/draw_util.h"
#include "platform/ui/ui_system.h"

namespace Engine {

Joystick::Joystick() {
  AnchorMin = {0.0f, 0.0f};
  AnchorMax = {1.0f, 0.6f};
  Pivot = {0.5f, 0.5f};
  SizeDelta = {0.0f, 0.0f};
}

bool Joystick::InActiveArea(glm::vec2 px) const { return IsActiveAndEnabled() && ContainsScreenPoint(px); }

// The y sign flips because input counts up as positive while window pixels grow downwards: at
// radius 180, range 1 and scale 1, input (0, 1) puts the handle 180 px above the centre.
glm::vec2 Joystick::HandlePx() const {
  float s = Radius * HandleRange * CanvasScale();
  return _center + glm::vec2(_input.x, -_input.y) * s;
}

// The blocked axis is dropped before the length is taken, so it affects neither dead zone nor
// clamp. At radius 180 an offset of 270 gives 1.5 and is clamped to 1; an offset of 9 gives 0.05,
// which a dead zone of 0.1 turns into 0. Values beyond the dead zone are not rescaled, and the
// signals are raised for zero too.
void Joystick::ProcessOffset(glm::vec2 offsetRef) {
  glm::vec2 v = Radius > 0 ? offsetRef / Radius : glm::vec2(0.0f);
  if (Axes == AxisOptions::Horizontal) v.y = 0;
  if (Axes == AxisOptions::Vertical) v.x = 0;
  float len = glm::length(v);
  if (len < DeadZone) v = glm::vec2(0.0f);
  else if (len > 1.0f) v /= len;
  _input = v;
  OnHorizontalDrag.Invoke(v.x);
  OnVerticalDrag.Invoke(v.y);
}

void Joystick::OnPointerDown(const PointerEvent& e) {
  // Raises OnUp for the key press first, so OnDown and OnUp stay paired.
  if (_held) Release();  // a keyboard press gives way to the finger
  _held = true;
  _keyboard = false;
  _lastKeys = glm::vec2(0.0f);  // keys still held steer again once the finger lifts
  _center = e.position;
  ProcessOffset(glm::vec2(0.0f));
  OnDown.Invoke(_input);
}

void Joystick::OnDrag(const PointerEvent& e) {
  if (!_held || _keyboard) return;
  glm::vec2 px = e.position - _center;
  ProcessOffset(glm::vec2(px.x, -px.y) / CanvasScale());  // screen up is +y
}

void Joystick::OnPointerUp(const PointerEvent&) {
  if (!_keyboard) Release();
}

void Joystick::Release() {
  if (!_held) return;
  _held = false;
  _keyboard = false;
  // OnUp is raised before the input is cleared, so a listener reading Value() still sees the last
  // deflection.
  glm::vec2 last = _input;
  OnUp.Invoke(last);
  _input = glm::vec2(0.0f);
}

void Joystick::OnEnable() {
  Widget::OnEnable();
  World::Current().Module<UiSystem>().Register(this);
}

void Joystick::OnDisable() {
  Widget::OnDisable();
  Release();  // the worker must not keep walking with a hidden stick
  _lastKeys = glm::vec2(0.0f);
  // Disabling may happen when there is no current world or no UiSystem in it.
  if (World* w = World::CurrentOrNull())
    if (auto* ui = w->FindModule<UiSystem>()) ui->Unregister(this);
}

void Joystick::Update() {
  if (!KeyboardSource || (_held && !_keyboard)) return;
  auto* input = World::Current().FindModule<Input>();
  if (!input) return;
  auto down = [&](Key a, Key b) { return input->IsKeyDown(a) || input->IsKeyDown(b); };
  glm::vec2 k{float(down(Key::Right, Key::D)) - float(down(Key::Left, Key::A)),
              float(down(Key::Up, Key::W)) - float(down(Key::Down, Key::S))};
  // Diagonals are brought to length 1, about (0.707, 0.707). Opposite keys cancel to zero, which
  // must not be normalized, as that divides by zero.
  if (k != glm::vec2(0.0f)) k = glm::normalize(k);
  // Acts on changes alone, so a key held down raises the drag signals once and not every frame.
  if (k == _lastKeys) return;
  _lastKeys = k;
  if (k == glm::vec2(0.0f)) {
    if (_held) Release();
    return;
  }
  if (!_held) {
    // A virtual press shows the stick at its rest place in the middle of its area.
    Rect r = ScreenRect();
    _held = true;
    _keyboard = true;
    _center = {r.x + r.w * 0.5f, r.y + r.h * 0.6f};
    // Multiplying by Radius cancels the division in ProcessOffset, so the keys pass through the
    // same axis and dead zone rules as a finger.
    ProcessOffset(k * Radius);
    OnDown.Invoke(_input);
    return;
  }
  ProcessOffset(k * Radius);
}

void Joystick::Draw(UiDrawContext& ctx) {
  if (!_held) return;
  ImDrawList* l = ctx.list;
  float r = Radius * ctx.scale;
  ImVec2 c(_center.x, _center.y);
  // Painted back to front: base shadow, base, rim, then handle shadow, handle and highlight.
  l->AddCircleFilled(ImVec2(c.x, c.y + r * 0.04f), r * 1.02f, UiDraw::Color({0, 0, 0, 0.12f}), 48);
  l->AddCircleFilled(c, r, UiDraw::Color(BaseColor), 48);
  l->AddCircle(c, r - 3.0f * ctx.scale, UiDraw::Color({1, 1, 1, 0.7f}), 48, 6.0f * ctx.scale);
  glm::vec2 h = HandlePx();
  float hr = r * 0.42f;
  l->AddCircleFilled(ImVec2(h.x, h.y + hr * 0.12f), hr, UiDraw::Color({0, 0, 0, 0.2f}), 32);
  l->AddCircleFilled(ImVec2(h.x, h.y), hr, UiDraw::Color(HandleColor), 32);
  l->AddCircleFilled(ImVec2(h.x - hr * 0.3f, h.y - hr * 0.3f), hr * 0.25f, UiDraw::Color({1, 1, 1, 0.5f}), 16);
}

}  // namespace Engine
