#include "platform/ui/font_outline.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/ui_system.h"
#include "ui_fixture.h"

using namespace Engine;

namespace {
/// Distance in pixels from texel (x, y) of a grid whose texels are `texelWidth` wide to the
/// nearest texel of `inside` within `reach` pixels (brute force); 1e9 when there is none.
float NearestInside(const std::vector<bool>& inside, int w, int h, float texelWidth, int x, int y, float reach) {
  float best = 1e9f;
  const int rx = int(std::ceil(reach / texelWidth)), ry = int(std::ceil(reach));
  for (int j = std::max(0, y - ry); j < std::min(h, y + ry + 1); ++j)
    for (int i = std::max(0, x - rx); i < std::min(w, x + rx + 1); ++i)
      if (inside[std::size_t(j * w + i)]) {
        const float dx = float(x - i) * texelWidth, dy = float(y - j);
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
      }
  return best;
}
}  // namespace

// A disc of radius 10 pixels, anti-aliased, its ring 4 pixels wide: a disc of radius 14, its
// edge found within a third of a pixel at every angle (full inside 13, empty past 15), with
// square texels and with the half-width ones of an oversampled font.
TEST(FontOutline, TheRingOfADiscIsADiscWiderByTheRadiusAllRound) {
  for (int oversample : {1, 2}) {
    SCOPED_TRACE(oversample);
    const float tw = 1.0f / float(oversample);
    const int w = 24 * oversample, h = 24, pad = 7;
    const float cx = float(w) * 0.5f * tw, cy = float(h) * 0.5f;  // pixels
    std::vector<std::uint8_t> disc(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int covered = 0;  // 8 × 8 samples a texel
        for (int sy = 0; sy < 8; ++sy)
          for (int sx = 0; sx < 8; ++sx) {
            const float px = (float(x) + (float(sx) + 0.5f) / 8) * tw - cx, py = float(y) + (float(sy) + 0.5f) / 8 - cy;
            covered += px * px + py * py <= 100.0f ? 1 : 0;
          }
        disc[std::size_t(y * w + x)] = std::uint8_t(covered * 255 / 64);
      }
    const int W = w + 2 * pad * oversample, H = h + 2 * pad;
    std::vector<std::uint8_t> ring(std::size_t(W * H), 77);
    FontOutline::BakeRing(disc.data(), w, w, h, tw, 4.0f, pad * oversample, pad, ring.data(), W);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const float px = (float(x - pad * oversample) + 0.5f) * tw - cx, py = float(y - pad) + 0.5f - cy;
        const float r = std::sqrt(px * px + py * py);
        const int a = ring[std::size_t(y * W + x)];
        SCOPED_TRACE(testing::Message() << "texel " << x << "," << y << " at " << r << " px");
        if (r <= 13.0f) {
          EXPECT_EQ(a, 255);
        }
        if (r >= 15.0f) {
          EXPECT_EQ(a, 0);
        }
        EXPECT_NEAR(a, 255.0f * std::clamp(14.5f - r, 0.0f, 1.0f), 255.0f / 3.0f);
      }
  }
}

// Every ring in the atlas surrounds its glyph: its quad is the glyph's grown the same on each
// side, and its texels are full over the glyph and up to the ring's width from it, empty
// beyond, for each font, each baked width and glyphs of every shape.
TEST(FontOutline, EveryAtlasFontHasRingsAroundItsGlyphsAtTheBakedWidths) {
  UiTest::Screen s(540, 960);
  if (!UiSystem::UsingTtfFont()) GTEST_SKIP() << "no TTF font on this machine";
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  unsigned char* pixels = nullptr;
  int tw = 0, th = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &tw, &th);
  ASSERT_TRUE(pixels);
  int fonts = 0;
  for (ImFont* font : atlas.Fonts) {
    ++fonts;
    const int ox = font->ConfigData->OversampleH;
    for (float ratio : kBakedOutlineRatios) {
      const OutlineSet* set = UiSystem::OutlineFor(font, ratio);
      ASSERT_TRUE(set);
      EXPECT_EQ(set->ratio, ratio);
      const float radius = ratio * font->FontSize;
      for (char c : {'O', 'W', '1', '.', 'g', '$', '/'}) {
        SCOPED_TRACE(testing::Message() << "font " << font->FontSize << " ratio " << ratio << " glyph " << c);
        const ImFontGlyph* g = font->FindGlyphNoFallback(ImWchar(c));
        ASSERT_TRUE(g);
        const OutlineGlyph& o = set->glyphs[std::size_t(c)];
        ASSERT_TRUE(o.baked);
        const float pad = g->X0 - o.x0;
        EXPECT_GE(pad, radius + 1.0f);
        EXPECT_FLOAT_EQ(o.x1 - g->X1, pad);
        EXPECT_FLOAT_EQ(g->Y0 - o.y0, pad);
        EXPECT_FLOAT_EQ(o.y1 - g->Y1, pad);
        // The glyph's texels and the ring's, the glyph's placed in the ring's grid.
        const int gx = int(std::lround(g->U0 * float(tw))), gy = int(std::lround(g->V0 * float(th)));
        const int gw = int(std::lround(g->U1 * float(tw))) - gx, gh = int(std::lround(g->V1 * float(th))) - gy;
        const int rx = int(std::lround(o.u0 * float(tw))), ry = int(std::lround(o.v0 * float(th)));
        const int rw = int(std::lround(o.u1 * float(tw))) - rx, rh = int(std::lround(o.v1 * float(th))) - ry;
        const int px = int(std::lround(pad)) * ox, py = int(std::lround(pad));
        ASSERT_EQ(rw, gw + 2 * px);
        ASSERT_EQ(rh, gh + 2 * py);
        std::vector<bool> inside(std::size_t(rw * rh), false);
        for (int y = 0; y < gh; ++y)
          for (int x = 0; x < gw; ++x) inside[std::size_t((y + py) * rw + x + px)] = pixels[(gy + y) * tw + gx + x] >= 128;
        int full = 0;
        for (int y = 0; y < rh; ++y)
          for (int x = 0; x < rw; ++x) {
            const int a = pixels[(ry + y) * tw + rx + x];
            const float d = NearestInside(inside, rw, rh, 1.0f / float(ox), x, y, radius + 2.0f);
            if (d <= radius - 0.75f) {
              ASSERT_GE(a, 250) << "a hole in the ring at " << x << "," << y << ", " << d << " px from the glyph";
              ++full;
            }
            if (d >= radius + 1.5f) {
              ASSERT_EQ(a, 0) << "ring too wide at " << x << "," << y << ", " << d << " px";
            }
          }
        EXPECT_GT(full, 0);
      }
    }
    // Widths far from every baked one have no ring.
    EXPECT_FALSE(UiSystem::OutlineFor(font, kBakedOutlineRatios.front() / 1.5f));
    EXPECT_FALSE(UiSystem::OutlineFor(font, kBakedOutlineRatios.back() * 1.5f));
  }
  EXPECT_EQ(fonts, 5);
}
