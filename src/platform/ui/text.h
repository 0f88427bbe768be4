#pragma once
// A text label in the atlas font, with an outline so numbers read over the 3D view.
#include <string>
#include <string_view>

#include "platform/ui/widget.h"

namespace Engine {

enum class TextAlign : unsigned char {
  UpperLeft, Upper, UpperRight, Left, Center, Right, LowerLeft, Lower, LowerRight
};

class Text : public Widget {
 public:
  Text() { RaycastTarget = false; }
  float FontSize = 48.0f;          ///< reference units (cap-to-descender line height)
  glm::vec4 Color{1.0f};
  glm::vec4 OutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  float OutlineWidth = 0.0f;       ///< reference units; 0 = no outline
  TextAlign Alignment = TextAlign::Center;
  bool ShrinkToFit = false;        ///< scales the font down so one line fits the width

  void SetText(std::string_view s) { if (_text != s) _text.assign(s); }
  const std::string& GetText() const { return _text; }
  /// Drawn pixel size of the font for the current canvas scale and shrinking.
  float PixelSize() const;
  /// Reference-unit size of the current string at FontSize.
  glm::vec2 PreferredSize() const;

 protected:
  void Draw(UiDrawContext& ctx) override;

 private:
  std::string _text;
};

/// Draws one line with an outline into a list; shared by labels, fields and world labels. The
/// outline is each glyph's ring baked into the font atlas for the nearest of a few widths (see
/// font_outline.h): two quads a glyph, all the rings before all the glyphs.
void DrawOutlinedText(ImDrawList* list, std::string_view text, glm::vec2 topLeft, float px, glm::vec4 color,
                      glm::vec4 outline, float outlinePx);

}  // namespace Engine
