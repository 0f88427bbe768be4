#include "platform/ui/text.h"

#include <algorithm>
#include <cfloat>

#include "platform/ui/draw_util.h"
#include "platform/ui/ui_system.h"

namespace Engine {

void DrawOutlinedText(ImDrawList* list, std::string_view text, glm::vec2 topLeft, float px, glm::vec4 color,
                      glm::vec4 outline, float outlinePx) {
  if (text.empty() || px <= 0) return;
  ImFont* font = UiSystem::FontFor(px);
  const char* b = text.data();
  const char* e = b + text.size();
  if (outlinePx > 0.25f && outline.a > 0) {
    ImU32 oc = UiDraw::Color(outline);
    // Eight directions are enough up to a few pixels; thicker outlines get sixteen.
    int dirs = outlinePx > 3.0f ? 16 : 8;
    for (int i = 0; i < dirs; ++i) {
      float a = 6.2831853f * float(i) / float(dirs);
      ImVec2 p(topLeft.x + std::cos(a) * outlinePx, topLeft.y + std::sin(a) * outlinePx);
      list->AddText(font, px, p, oc, b, e);
    }
  }
  list->AddText(font, px, ImVec2(topLeft.x, topLeft.y), UiDraw::Color(color), b, e);
}

float Text::PixelSize() const {
  float px = FontSize * CanvasScale();
  if (ShrinkToFit && !_text.empty()) {
    float width = LayoutRect().w;
    glm::vec2 s = UiSystem::MeasureText(_text, px);
    if (s.x > width && s.x > 0) px *= width / s.x;
  }
  return px;
}

glm::vec2 Text::PreferredSize() const {
  return UiSystem::MeasureText(_text, FontSize * 4.0f) / 4.0f;  // measured large: less rounding
}

void Text::Draw(UiDrawContext& ctx) {
  if (_text.empty()) return;
  float px = FontSize * ctx.scale;
  glm::vec2 size = UiSystem::MeasureText(_text, px);
  if (ShrinkToFit && size.x > ctx.rect.w && size.x > 0) {
    px *= ctx.rect.w / size.x;
    size = UiSystem::MeasureText(_text, px);
  }
  int a = static_cast<int>(Alignment);
  int col = a % 3, row = a / 3;
  const Rect& r = ctx.rect;
  glm::vec2 pos{r.x + (r.w - size.x) * 0.5f * float(col), r.y + (r.h - size.y) * 0.5f * float(row)};
  DrawOutlinedText(ctx.list, _text, pos, px, Color, OutlineColor, OutlineWidth * ctx.scale);
}

}  // namespace Engine
