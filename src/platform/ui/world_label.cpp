#include "platform/ui/world_label.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/draw_util.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace Engine {

void WorldLabel::OnEnable() { World::Current().Module<UiSystem>().Register(this); }

void WorldLabel::OnDisable() {
  if (World* w = World::CurrentOrNull())
    if (auto* ui = w->FindModule<UiSystem>()) ui->Unregister(this);
}

bool WorldLabel::ScreenPosition(glm::vec2& px) const {
  bool inFront = false;
  px = World::Current().Module<UiSystem>().Project(GetTransform().Position() + Offset, &inFront);
  return inFront;
}

void WorldLabel::Draw(ImDrawList* list, float scale) const {
  glm::vec2 p;
  if (!ScreenPosition(p)) return;
  if (ShowRing) {
    float r = RingRadius * scale, t = RingThickness * scale;
    ImVec2 c(p.x, p.y);
    list->AddCircle(c, r, UiDraw::Color(RingBackColor), 48, t);
    UiDraw::Arc(list, c, r, std::clamp(RingFill, 0.0f, 1.0f), UiDraw::Color(RingColor), t);
  }
  if (_text.empty()) return;
  float px = FontSize * scale;
  glm::vec2 size = UiSystem::MeasureText(_text, px);
  DrawOutlinedText(list, _text, p - size * 0.5f, px, Color, OutlineColor, OutlineWidth * scale);
}

}  // namespace Engine
