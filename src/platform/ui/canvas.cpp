/*
 * Converts between screen pixels and the layout's reference units, and tells the UI system when a
 * canvas or group comes or goes. ReferenceSize divides the screen by ScaleFactor, so the two agree
 * for one screen size.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace Engine {

Canvas::Canvas() {
  RaycastTarget = false;
  AnchorMin = {0, 0};
  AnchorMax = {1, 1};
  SizeDelta = {0, 0};
}

float Canvas::ScaleFactor() const {
  glm::ivec2 s = World::Current().Module<UiSystem>().ScreenSize();
  float sw = std::max(1.0f, float(s.x)) / std::max(1.0f, ReferenceResolution.x);
  float sh = std::max(1.0f, float(s.y)) / std::max(1.0f, ReferenceResolution.y);
  float m = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms gives a geometric mean: ratios 2 and 1 at 0.5 make about 1.41. The floors
  // of 1 above keep both logarithms finite on a zero-sized screen.
  return std::exp2(std::log2(sw) * (1.0f - m) + std::log2(sh) * m);
}

void Canvas::OnEnable() {
  Widget::OnEnable();
  World::Current().Module<UiSystem>().Register(this);
}

void Canvas::OnDisable() {
  Widget::OnDisable();
  // Unlike OnEnable, this tolerates an absent world or UI module.
  if (World* w = World::CurrentOrNull())
    if (auto* ui = w->FindModule<UiSystem>()) ui->Unregister(this);
}

void CanvasGroup::OnEnable() { World::Current().Module<UiSystem>().Invalidate(); }

void CanvasGroup::OnDisable() {
  if (World* w = World::CurrentOrNull())
    if (auto* ui = w->FindModule<UiSystem>()) ui->Invalidate();
}

glm::vec2 Canvas::ReferenceSize() const {
  glm::ivec2 s = World::Current().Module<UiSystem>().ScreenSize();
  return glm::vec2(s) / ScaleFactor();
}

}  // namespace Engine
