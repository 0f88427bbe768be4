/*
 * Draws a widget's rectangle as a plain shape, a texture or a vector icon, and tests presses
 * against it. Draw lays down the shadow first, then works out the filled part, and then picks the
 * drawing call by shape; shapes without a case of their own go to DrawIcon. Icons are layered from
 * primitives placed in fractions of a square, so they scale with the widget, and later calls paint
 * over earlier ones. HitLocal is separate from drawing and looks only at the shape and the
 * rectangle, not at the fill.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/draw_util.h"
#include "platform/ui/ui_system.h"

namespace Engine {

namespace {
ImVec2 V(glm::vec2 p) { return ImVec2(p.x, p.y); }
// Scales only the colour channels; alpha stays, so shaded parts fade together with the rest of the
// icon.
glm::vec4 Shade(glm::vec4 c, float k) { return glm::vec4(glm::vec3(c) * k, c.a); }

// Icons are drawn in a square of side s at origin o; coordinates are fractions of s.
struct Icon {
  ImDrawList* l;
  glm::vec2 o;
  float s;
  // With origin (10, 20) and side 100, (0.5, 0.25) lands on pixel (60, 45); y grows downwards.
  ImVec2 P(float x, float y) const { return V(o + glm::vec2(x, y) * s); }
  void Box(float x0, float y0, float x1, float y1, ImU32 c, float round) const {
    l->AddRectFilled(P(x0, y0), P(x1, y1), c, round * s);
  }
  void Line(float x0, float y0, float x1, float y1, ImU32 c, float w) const {
    l->AddLine(P(x0, y0), P(x1, y1), c, w * s);
  }
  void Disc(float x, float y, float r, ImU32 c) const { l->AddCircleFilled(P(x, y), r * s, c, 0); }
  void Ring(float x, float y, float r, ImU32 c, float w) const { l->AddCircle(P(x, y), r * s, c, 0, w * s); }
  /// A thick stroke with round ends, so joints of a frame close.
  void Bar(float x0, float y0, float x1, float y1, ImU32 c, float w) const {
    Line(x0, y0, x1, y1, c, w);
    Disc(x0, y0, w * 0.5f, c);
    Disc(x1, y1, w * 0.5f, c);
  }
};

// The three products, in side view facing right: a frame or body in the icon's colour, tyres
// in a dark shade of it, so each reads on a light badge and on a dark panel alike.
void DrawBicycle(const Icon& ic, ImU32 c, ImU32 tyre) {
  // The radius plus half the 0.07 stroke is 0.225, so wheels centred at 0.23 and 0.77 span 0.005
  // to 0.995 and just fit the square.
  const float wy = 0.66f, wr = 0.19f;
  ic.Ring(0.23f, wy, wr, tyre, 0.07f);
  ic.Ring(0.77f, wy, wr, tyre, 0.07f);
  // A diamond frame: rear hub, crank, saddle post, head tube, front hub.
  const float rx = 0.23f, bx = 0.47f, sx = 0.39f, sy = 0.38f, hx = 0.68f, hy = 0.36f, fx = 0.77f;
  // The frame follows the wheels so that its bars lie over the tyres.
  ic.Bar(rx, wy, bx, wy, c, 0.065f);
  ic.Bar(rx, wy, sx, sy, c, 0.065f);
  ic.Bar(sx, sy, bx, wy, c, 0.065f);
  ic.Bar(sx, sy, hx, hy, c, 0.065f);
  ic.Bar(bx, wy, hx, hy, c, 0.065f);
  ic.Bar(hx, hy, fx, wy, c, 0.065f);
  ic.Bar(0.31f, 0.29f, 0.45f, 0.29f, tyre, 0.07f);  // saddle
  ic.Bar(sx, sy, 0.38f, 0.29f, c, 0.05f);
  ic.Bar(hx, hy, 0.65f, 0.24f, c, 0.05f);           // stem and bar
  ic.Bar(0.62f, 0.24f, 0.74f, 0.22f, tyre, 0.06f);
  ic.Disc(bx, wy, 0.05f, tyre);                      // crank
}

void DrawMotorcycle(const Icon& ic, ImU32 c, ImU32 tyre, ImU32 light) {
  const float wy = 0.68f;
  ic.Disc(0.21f, wy, 0.18f, tyre);
  ic.Disc(0.79f, wy, 0.18f, tyre);
  ic.Disc(0.21f, wy, 0.07f, light);
  ic.Disc(0.79f, wy, 0.07f, light);
  ic.Bar(0.66f, 0.36f, 0.79f, wy, tyre, 0.07f);     // fork
  ic.Bar(0.21f, wy, 0.42f, 0.60f, tyre, 0.07f);     // swing arm
  // Tank and engine block, then the seat behind the tank.
  const ImVec2 body[] = {ic.P(0.30f, 0.47f), ic.P(0.64f, 0.38f), ic.P(0.70f, 0.46f), ic.P(0.58f, 0.66f),
                         ic.P(0.38f, 0.66f)};
  // The points must stay convex and clockwise on the screen, as ImGui's convex fill and its
  // smoothed edge expect.
  ic.l->AddConvexPolyFilled(body, 5, c);
  ic.Box(0.12f, 0.42f, 0.44f, 0.50f, tyre, 0.04f);
  ic.Bar(0.12f, 0.50f, 0.22f, 0.52f, c, 0.06f);     // rear fender
  ic.Bar(0.60f, 0.30f, 0.70f, 0.33f, tyre, 0.06f);  // handlebar
  ic.Disc(0.75f, 0.40f, 0.055f, light);             // headlamp
}

void DrawCar(const Icon& ic, ImU32 c, ImU32 tyre, ImU32 light) {
  // Round fenders over the wheels, a tall cabin: an old car.
  ic.Disc(0.25f, 0.62f, 0.17f, c);
  ic.Disc(0.75f, 0.62f, 0.17f, c);
  ic.Box(0.05f, 0.46f, 0.95f, 0.68f, c, 0.07f);
  ic.Box(0.24f, 0.22f, 0.70f, 0.50f, c, 0.09f);
  ic.Box(0.30f, 0.28f, 0.45f, 0.44f, light, 0.03f);  // windows
  ic.Box(0.50f, 0.28f, 0.64f, 0.44f, light, 0.03f);
  // The wheels come after the body to cover its lower edge at 0.68; they reach down to 0.83.
  ic.Disc(0.25f, 0.70f, 0.13f, tyre);
  ic.Disc(0.75f, 0.70f, 0.13f, tyre);
  ic.Disc(0.25f, 0.70f, 0.05f, light);
  ic.Disc(0.75f, 0.70f, 0.05f, light);
  ic.Disc(0.91f, 0.52f, 0.04f, light);  // headlamp
}

void DrawIcon(ImDrawList* l, Sprite shape, const Rect& r, glm::vec4 color) {
  // The largest square that fits is centred in the rectangle: in 200 × 100 the side is 100, with
  // 50 left free on either side.
  float s = std::min(r.w, r.h);
  Icon ic{l, r.Center() - glm::vec2(s * 0.5f), s};
  ImU32 c = UiDraw::Color(color);
  ImU32 dark = UiDraw::Color(Shade(color, 0.72f));
  switch (shape) {
    case Sprite::Coin: {
      ImVec2 ctr = ic.P(0.5f, 0.5f);
      l->AddCircleFilled(ctr, s * 0.5f, dark, 0);
      // The face sits 0.03 above the centre of the dark disc, so the rim shows 0.02 at the top and
      // 0.08 at the bottom, which gives the coin its thickness.
      l->AddCircleFilled(ic.P(0.5f, 0.47f), s * 0.45f, c, 0);
      l->AddCircle(ic.P(0.5f, 0.47f), s * 0.33f, dark, 0, s * 0.06f);
      // A raised bar stamped in the middle, with a highlight at the upper left.
      ic.Box(0.44f, 0.28f, 0.56f, 0.66f, dark, 0.05f);
      l->AddCircleFilled(ic.P(0.32f, 0.28f), s * 0.07f, UiDraw::Color({1, 1, 1, 0.55f * color.a}), 0);
      break;
    }
    case Sprite::Arrow:  // points up; rotate the object for other directions
      l->AddTriangleFilled(ic.P(0.5f, 0.04f), ic.P(0.94f, 0.52f), ic.P(0.06f, 0.52f), c);
      ic.Box(0.33f, 0.48f, 0.67f, 0.96f, c, 0.06f);
      break;
    case Sprite::HandPointer: {
      ImU32 edge = UiDraw::Color(Shade(color, 0.35f));
      // Paints a dark copy grown by 0.035 on each side, then the shape itself, leaving an outline.
      // Each call's outline also covers what was drawn before it.
      auto both = [&](float x0, float y0, float x1, float y1, float round) {
        l->AddRectFilled(ic.P(x0 - 0.035f, y0 - 0.035f), ic.P(x1 + 0.035f, y1 + 0.035f), edge, (round + 0.035f) * s);
        ic.Box(x0, y0, x1, y1, c, round);
      };
      both(0.36f, 0.04f, 0.54f, 0.62f, 0.09f);    // index finger
      both(0.18f, 0.42f, 0.34f, 0.70f, 0.08f);    // thumb
      both(0.28f, 0.46f, 0.84f, 0.96f, 0.14f);    // palm and curled fingers
      // The palm's outline starts at 0.425 and cuts across the finger, which runs down to 0.62;
      // this box paints over that cut.
      ic.Box(0.36f, 0.30f, 0.54f, 0.62f, c, 0.09f);  // join finger and palm without a seam
      ic.Line(0.56f, 0.56f, 0.56f, 0.70f, dark, 0.03f);
      ic.Line(0.70f, 0.58f, 0.70f, 0.72f, dark, 0.03f);
      break;
    }
    case Sprite::Wrench:
      ic.Line(0.22f, 0.80f, 0.60f, 0.42f, c, 0.16f);
      l->AddCircleFilled(ic.P(0.22f, 0.80f), s * 0.08f, c, 0);
      l->AddCircle(ic.P(0.68f, 0.32f), s * 0.16f, c, 0, s * 0.13f);
      ic.Line(0.68f, 0.32f, 0.90f, 0.10f, c, 0.14f);  // the open jaw reads as a notch
      break;
    case Sprite::Lock:
      // With y downwards, the angles from pi to two pi trace the upper half circle. Its ends at
      // 0.5 ± 0.21 meet the straight legs at 0.29 and 0.71, whose lower ends the body then covers.
      l->PathArcTo(ic.P(0.5f, 0.44f), s * 0.21f, 3.14159f, 2 * 3.14159f, 16);
      l->PathStroke(dark, 0, s * 0.1f);
      ic.Line(0.29f, 0.44f, 0.29f, 0.5f, dark, 0.1f);
      ic.Line(0.71f, 0.44f, 0.71f, 0.5f, dark, 0.1f);
      ic.Box(0.18f, 0.46f, 0.82f, 0.94f, c, 0.1f);
      l->AddCircleFilled(ic.P(0.5f, 0.64f), s * 0.07f, dark, 0);
      ic.Box(0.47f, 0.64f, 0.53f, 0.80f, dark, 0.02f);
      break;
    case Sprite::Plus:
      ic.Box(0.40f, 0.10f, 0.60f, 0.90f, c, 0.06f);
      ic.Box(0.10f, 0.40f, 0.90f, 0.60f, c, 0.06f);
      break;
    case Sprite::Cross:
      ic.Line(0.18f, 0.18f, 0.82f, 0.82f, c, 0.18f);
      ic.Line(0.82f, 0.18f, 0.18f, 0.82f, c, 0.18f);
      break;
    case Sprite::Bicycle:
      DrawBicycle(ic, c, UiDraw::Color(Shade(color, 0.45f)));
      break;
    case Sprite::Motorcycle:
      // The light parts have a fixed tint but take the icon's alpha, so they fade with it.
      DrawMotorcycle(ic, c, UiDraw::Color(Shade(color, 0.4f)), UiDraw::Color({0.96f, 0.96f, 0.92f, color.a}));
      break;
    case Sprite::Car:
      DrawCar(ic, c, UiDraw::Color(Shade(color, 0.4f)), UiDraw::Color({0.86f, 0.94f, 1.0f, color.a}));
      break;
    default:
      break;
  }
}
}  // namespace

Image& Image::SetFillAmount(float f) {
  FillAmount = std::clamp(f, 0.0f, 1.0f);
  return *this;
}

void Image::Draw(UiDrawContext& ctx) {
  ImDrawList* l = ctx.list;
  Rect r = ctx.rect;
  if (r.w <= 0 || r.h <= 0) return;
  // Clamped again because FillAmount can be set directly, without SetFillAmount.
  float fill = std::clamp(FillAmount, 0.0f, 1.0f);
  ImU32 col = UiDraw::Color(Color);
  // A corner can't exceed half the shorter side: a radius of 30 pixels in a 100 × 40 rectangle
  // becomes 20.
  float rounding = std::min(CornerRadius * ctx.scale, std::min(r.w, r.h) * 0.5f);
  bool round = Shape == Sprite::Circle || Shape == Sprite::Ring;
  if (Shadow) {
    Rect sr = r;
    sr.x += ShadowOffset.x * ctx.scale;
    // The offset counts y upwards and the screen downwards, hence the minus. The shadow takes the
    // whole rectangle, whatever the fill.
    sr.y -= ShadowOffset.y * ctx.scale;
    float rr = Shape == Sprite::RoundedRectangle ? rounding : 0.0f;
    UiDraw::SoftShadow(l, sr, rr, ShadowSoftness * ctx.scale, UiDraw::Color(ShadowColor), round);
  }
  // Linear fills shrink the drawn rectangle; radial fills sweep from the top.
  Rect fr = r;
  if (Fill == FillMethod::Horizontal) fr.w = r.w * fill;
  // Fills from the bottom up: for y 100 and height 80, a fill of 0.25 gives height 20 starting at
  // y 160.
  if (Fill == FillMethod::Vertical) { fr.h = r.h * fill; fr.y = r.y + r.h - fr.h; }
  // Only linear fills need this exit; the radial helpers draw nothing at zero themselves.
  if ((Fill == FillMethod::Horizontal || Fill == FillMethod::Vertical) && fill <= 0) return;
  ImVec2 c = V(r.Center());
  float radius = std::min(r.w, r.h) * 0.5f;
  switch (Shape) {
    case Sprite::Rectangle:
      if (Fill == FillMethod::Radial360) UiDraw::RadialRect(l, r, fill, col);
      else l->AddRectFilled(V(fr.Min()), V(fr.Max()), col);
      break;
    case Sprite::RoundedRectangle:
      if (Fill == FillMethod::Radial360) {
        UiDraw::RadialRect(l, r, fill, col);
      } else {
        // The rounding is limited again for the shrunken part: a 200 × 40 bar with radius 20
        // filled to 0.1 is 20 wide, so its radius drops to 10.
        float rr = std::min(rounding, std::min(fr.w, fr.h) * 0.5f);
        l->AddRectFilled(V(fr.Min()), V(fr.Max()), col, rr);
      }
      break;
    case Sprite::Circle:
      if (Fill == FillMethod::Radial360) {
        UiDraw::Pie(l, c, radius, fill, col);
      } else if (Fill == FillMethod::None) {
        l->AddCircleFilled(c, radius, col, 0);
      } else {
        // Clipping uncovers a full-sized circle like a rising level instead of squeezing it.
        // Passing true intersects with the clip already in force, so nothing spills out of an
        // enclosing one.
        l->PushClipRect(V(fr.Min()), V(fr.Max()), true);
        l->AddCircleFilled(c, radius, col, 0);
        l->PopClipRect();
      }
      break;
    case Sprite::Ring: {
      // A stroke spreads to both sides of its path, so the path lies half a thickness inside:
      // radius 50 and thickness 10 give a path at 45, covering 40 to 50. At the cap the ring
      // closes into a disc.
      float t = std::min(RingThickness * ctx.scale, radius);
      if (Fill == FillMethod::Radial360) UiDraw::Arc(l, c, radius - t * 0.5f, fill, col, t);
      else l->AddCircle(c, radius - t * 0.5f, col, 0, t);
      break;
    }
    case Sprite::Texture:
      if (Texture) {
        // The texture is cropped along with the rectangle, so it is revealed rather than squashed.
        // A vertical fill of 0.25 starts at v 0.75 and shows the bottom quarter.
        float u = Fill == FillMethod::Horizontal ? fill : 1.0f;
        float v0 = Fill == FillMethod::Vertical ? 1.0f - fill : 0.0f;
        l->AddImage(reinterpret_cast<ImTextureID>(Texture), V(fr.Min()), V(fr.Max()), ImVec2(0, v0),
                    ImVec2(u, 1), col);
      }
      break;
    default:
      // Icons get the full rectangle, so a partial fill doesn't crop them.
      DrawIcon(l, Shape, r, Color);
      break;
  }
}

bool Image::HitLocal(glm::vec2 p, const Rect& r) const {
  // Round shapes leave out the rectangle's corners: in a 100 × 100 box, (10, 10) has a squared
  // distance of 3200 against 2500 and misses. A ring's hole still counts as a hit.
  if (Shape == Sprite::Circle || Shape == Sprite::Ring || Shape == Sprite::Coin) {
    float radius = std::min(r.w, r.h) * 0.5f;
    glm::vec2 d = p - r.Center();
    return glm::dot(d, d) <= radius * radius;
  }
  return r.Contains(p);
}

}  // namespace Engine
