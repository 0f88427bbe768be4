/*
 * Builds each tween from a getter and setter that hold a raw pointer to the widget, so the
 * property is read and written in place. The same pointer goes to To and to SetTarget.
 */
#include "platform/ui/ui_tweens.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Engine::Tweens {

// The end value is passed on unclamped; the setter limits each write instead, so an interpolated
// 1.2 is stored as 1.
Tween Fade(CanvasGroup& g, float alpha, float duration) {
  CanvasGroup* p = &g;
  return To([p] { return p->Alpha; }, [p](float a) { p->Alpha = std::clamp(a, 0.0f, 1.0f); }, alpha, duration, p)
      .SetTarget(p);
}

Tween Fade(Image& image, float alpha, float duration) {
  Image* p = &image;
  return To([p] { return p->Color.a; }, [p](float a) { p->Color.a = std::clamp(a, 0.0f, 1.0f); }, alpha, duration, p)
      .SetTarget(p);
}

Tween Color(Image& image, glm::vec4 color, float duration) {
  Image* p = &image;
  return To([p] { return p->Color; }, [p](glm::vec4 c) { p->Color = c; }, color, duration, p).SetTarget(p);
}

// Here the end value is clamped, so a target of 1.4 ends at 1, and writes go through SetFillAmount
// rather than to the field.
Tween FillAmount(Image& image, float target, float duration) {
  Image* p = &image;
  return To([p] { return p->FillAmount; }, [p](float f) { p->SetFillAmount(f); }, std::clamp(target, 0.0f, 1.0f),
            duration, p)
      .SetTarget(p);
}

Tween Color(Text& text, glm::vec4 color, float duration) {
  Text* p = &text;
  return To([p] { return p->Color; }, [p](glm::vec4 c) { p->Color = c; }, color, duration, p).SetTarget(p);
}

Tween Fade(Text& text, float alpha, float duration) {
  Text* p = &text;
  return To([p] { return p->Color.a; }, [p](float a) { p->Color.a = std::clamp(a, 0.0f, 1.0f); }, alpha, duration, p)
      .SetTarget(p);
}

}  // namespace Engine::Tweens
