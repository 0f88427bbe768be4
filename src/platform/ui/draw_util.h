#pragma once
// Shape helpers shared by the widgets' Draw methods (ImGui draw lists, pixels).
#include <imgui.h>

#include <glm/glm.hpp>

#include "platform/ui/rect.h"

namespace Engine::UiDraw {

ImU32 Color(glm::vec4 c, float alpha = 1.0f);
/// Pie of a circle from 12 o'clock clockwise over `fill` of a turn.
void Pie(ImDrawList* l, ImVec2 c, float r, float fill, ImU32 col);
/// Arc stroke from 12 o'clock clockwise.
void Arc(ImDrawList* l, ImVec2 c, float r, float fill, ImU32 col, float thickness);
/// Rectangle swept clockwise from 12 o'clock around its centre.
void RadialRect(ImDrawList* l, const Rect& r, float fill, ImU32 col);
/// A soft shadow: the shape (a rounded rectangle, or the circle inside `r`) grown by `softness`,
/// fading out over it. One shape of about as many triangles as the rectangle drawn smooth.
void SoftShadow(ImDrawList* l, const Rect& r, float rounding, float softness, ImU32 col, bool circle);

}  // namespace Engine::UiDraw
