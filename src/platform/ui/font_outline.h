#pragma once
// Outlines baked into the font atlas. Each printable ASCII glyph of each atlas font gets, for
// a few outline widths (as fractions of the font's size), a ring in the same texture: the
// glyph grown by that width, its outer edge anti-aliased. An outlined string is then its rings
// drawn in the outline colour and the glyphs over them in the text colour: two quads a glyph,
// where drawing the glyph again at eight or sixteen offsets took nine to seventeen.
#include <array>
#include <cstdint>

namespace Engine {

/// Outline widths over font size that have rings in the atlas, a fifth apart: the game's
/// outlines lie between about 0.06 and 0.115 of their text's size (buttons and bars the
/// thinnest, world labels the thickest), each drawn within a tenth of its width.
inline constexpr std::array<float, 4> kBakedOutlineRatios = {0.062f, 0.075f, 0.090f, 0.111f};
/// A wanted ratio is drawn with the nearest baked one when within this factor of it (the
/// width then differs from the wanted one by at most that much); outside, the text is
/// outlined by drawing it again around itself.
inline constexpr float kBakedOutlineTolerance = 1.2f;

/// One glyph's ring: its quad relative to the pen at the font's own size (as ImFontGlyph's
/// X0..Y1) and its place in the atlas.
struct OutlineGlyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  bool baked = false;
};

/// The rings of one ratio for one font, by codepoint (printable ASCII).
struct OutlineSet {
  float ratio = 0;
  std::array<OutlineGlyph, 128> glyphs{};
};

namespace FontOutline {

/// Writes the ring of a glyph: `src` is its coverage (0..255), w × h texels of which each is
/// `texelWidth` pixels wide and one high (fonts rasterised with horizontal oversampling have
/// narrow texels); `dst` is (w + 2 padX) × (h + 2 padY) texels with the glyph at (padX, padY).
/// A texel is covered where the glyph covers it and wherever it lies within `radius` pixels of
/// the glyph's edge (the edge found to a fraction of a texel from the coverage), the ring's
/// outer edge blended over one pixel. The pads must hold the ring (radius + 1 pixels).
/// Exact Euclidean distances, in time linear in the texels.
void BakeRing(const std::uint8_t* src, int srcStride, int w, int h, float texelWidth, float radius, int padX,
              int padY, std::uint8_t* dst, int dstStride);

/// The set of `sets` whose ratio is nearest `ratio` and within kBakedOutlineTolerance of it, or
/// null.
const OutlineSet* Nearest(const OutlineSet* sets, int count, float ratio);

}  // namespace FontOutline
}  // namespace Engine
