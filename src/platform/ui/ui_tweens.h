#pragma once
// Tweens of widget properties, keyed and tied to the widget so Tweens::Kill(&widget) and
// destroying it stop them.
#include <glm/glm.hpp>

#include "platform/tween/tween.h"

namespace Engine {

class CanvasGroup;
class Image;
class Text;

namespace Tweens {
Tween Fade(CanvasGroup& group, float alpha, float duration);
Tween Fade(Image& image, float alpha, float duration);
Tween Color(Image& image, glm::vec4 color, float duration);
Tween FillAmount(Image& image, float target, float duration);
Tween Color(Text& text, glm::vec4 color, float duration);
Tween Fade(Text& text, float alpha, float duration);
}  // namespace Tweens

}  // namespace Engine
