/*
 * Measures labels and draws text with an optional outline. DrawOutlinedText makes two passes: it
 * walks the string itself to lay a ring under each visible glyph, then lets ImGui draw the glyphs
 * on top. Both passes must advance the pen alike, or outlines would drift away from their glyphs.
 * Text::Draw settles font size, shrinking and alignment beforehand and passes on the top-left
 * corner.
 */
#include "platform/ui/text.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/ui/draw_util.h"
#include "platform/ui/font_outline.h"
#include "platform/ui/ui_system.h"

namespace Engine {

namespace {
/// The old way, for widths no ring was baked for and glyphs outside printable ASCII: the
/// glyph again at eight offsets around itself (sixteen past three pixels).
void OffsetCopies(ImDrawList* list, const ImFontGlyph& g, float x, float y, float scale, float outlinePx, ImU32 col) {
  const int dirs = outlinePx > 3.0f ? 16 : 8;
  // The reservation must match what is written: a quad takes 6 indices and 4 vertices.
  list->PrimReserve(6 * dirs, 4 * dirs);
  for (int i = 0; i < dirs; ++i) {
    const float a = 6.2831853f * float(i) / float(dirs);
    const float ox = x + std::cos(a) * outlinePx, oy = y + std::sin(a) * outlinePx;
    list->PrimRectUV(ImVec2(ox + g.X0 * scale, oy + g.Y0 * scale), ImVec2(ox + g.X1 * scale, oy + g.Y1 * scale),
                     ImVec2(g.U0, g.V0), ImVec2(g.U1, g.V1), col);
  }
}
}  // namespace

void DrawOutlinedText(ImDrawList* list, std::string_view text, glm::vec2 topLeft, float px, glm::vec4 color,
                      glm::vec4 outline, float outlinePx) {
  if (text.empty() || px <= 0) return;
  ImFont* font = UiSystem::FontFor(px);
  const char* b = text.data();
  const char* e = b + text.size();
  // An outline of a quarter pixel or less is left out.
  if (outlinePx > 0.25f && outline.a > 0) {
    // The rings first, under every glyph: pen positions as ImFont::RenderText places glyphs.
    const ImU32 oc = UiDraw::Color(outline);
    // Rings are chosen by outline width relative to text size: 4 px on 48 px text asks for the
    // ratio nearest to 0.083.
    const OutlineSet* rings = UiSystem::OutlineFor(font, outlinePx / px);
    // Glyph metrics are stored for the font's own size: a 48 px font drawn at 36 px scales them by
    // 0.75.
    const float scale = px / font->FontSize;
    const float x0 = std::floor(topLeft.x);
    float x = x0, y = std::floor(topLeft.y);
    for (const char* s = b; s < e;) {
      unsigned int c = static_cast<unsigned char>(*s);
      if (c < 0x80) {
        ++s;
      } else {
        // Moves on by the bytes the sequence used; a decoded zero ends the outline pass.
        s += ImTextCharFromUtf8(&c, s, e);
        if (c == 0) break;
      }
      if (c == '\n') {
        x = x0;
        y += px;
        continue;
      }
      if (c < 32) continue;
      const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(c));
      if (!g) continue;
      // A space has nothing to outline but still advances the pen below.
      if (g->Visible) {
        // The bound on `c` must come before the lookup, as the rings are indexed by ASCII code.
        // Without a baked ring the glyph falls back to OffsetCopies.
        const OutlineGlyph* ring = rings && c < 128 && rings->glyphs[c].baked ? &rings->glyphs[c] : nullptr;
        if (ring) {
          list->PrimReserve(6, 4);
          list->PrimRectUV(ImVec2(x + ring->x0 * scale, y + ring->y0 * scale),
                           ImVec2(x + ring->x1 * scale, y + ring->y1 * scale), ImVec2(ring->u0, ring->v0),
                           ImVec2(ring->u1, ring->v1), oc);
        } else {
          OffsetCopies(list, *g, x, y, scale, outlinePx, oc);
        }
      }
      x += g->AdvanceX * scale;
    }
  }
  list->AddText(font, px, ImVec2(topLeft.x, topLeft.y), UiDraw::Color(color), b, e);
}

// Must shrink by the same rule as Draw, because InputField places its caret from this size. A text
// 300 px wide at 48 px in a 200 px box gives 48 * 200 / 300 = 32.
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
    // Measured again because the smaller size may select another font, and the alignment below
    // needs the new height as well.
    size = UiSystem::MeasureText(_text, px);
  }
  int a = static_cast<int>(Alignment);
  // The alignments form a 3 by 3 grid in row order: LowerRight is 8, so column 2 and row 2, which
  // moves the text by the whole of the free space both ways.
  int col = a % 3, row = a / 3;
  const Rect& r = ctx.rect;
  glm::vec2 pos{r.x + (r.w - size.x) * 0.5f * float(col), r.y + (r.h - size.y) * 0.5f * float(row)};
  DrawOutlinedText(ctx.list, _text, pos, px, Color, OutlineColor, OutlineWidth * ctx.scale);
}

}  // namespace Engine
