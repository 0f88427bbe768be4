#include "platform/ui/font_outline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Engine::FontOutline {

void BakeRing(const std::uint8_t* src, int srcStride, int w, int h, float texelWidth, float radius, int padX,
              int padY, std::uint8_t* dst, int dstStride) {
  const int W = w + 2 * padX, H = h + 2 * padY;
  if (W <= 0 || H <= 0) return;
  auto cov = [&](int x, int y) -> int {
    x -= padX;
    y -= padY;
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : src[y * srcStride + x];
  };
  // Texels at least half covered are the glyph's inside; a thin glyph whose strokes cover no
  // texel by half (a small dot) takes its best-covered texels instead.
  int peak = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) peak = std::max<int>(peak, src[y * srcStride + x]);
  const int inside = std::min(128, std::max(1, peak / 2 + 1));
  if (peak == 0) {
    for (int y = 0; y < H; ++y) std::fill(dst + y * dstStride, dst + y * dstStride + W, std::uint8_t(0));
    return;
  }

  // Felzenszwalb and Huttenlocher's distance transform with the nearest inside texel kept:
  // first down each column (the nearest inside row), then along each row over the columns'
  // squared distances as parabolas, in pixels (a texel is texelWidth wide).
  const std::size_t n = std::size_t(W) * std::size_t(H);
  std::vector<int> nearestRow(n, -1);
  for (int x = 0; x < W; ++x) {
    int last = -1;
    for (int y = 0; y < H; ++y) {
      if (cov(x, y) >= inside) last = y;
      nearestRow[std::size_t(y) * W + x] = last;
    }
    last = -1;
    for (int y = H - 1; y >= 0; --y) {
      if (cov(x, y) >= inside) last = y;
      int& r = nearestRow[std::size_t(y) * W + x];
      if (last >= 0 && (r < 0 || last - y < y - r)) r = last;
    }
  }
  std::vector<int> sites(W), hull(W);
  std::vector<float> f(W), bounds(W + 1);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (int y = 0; y < H; ++y) {
    int count = 0;
    for (int x = 0; x < W; ++x) {
      const int r = nearestRow[std::size_t(y) * W + x];
      if (r < 0) continue;
      sites[count++] = x;
      f[x] = float((r - y) * (r - y));
    }
    std::uint8_t* out = dst + y * dstStride;
    if (count == 0) {
      std::fill(out, out + W, std::uint8_t(0));
      continue;
    }
    auto P = [&](int x) { return float(x) * texelWidth; };
    // Lower envelope of the parabolas f[q] + (p - P(q))^2.
    int k = 0;
    hull[0] = sites[0];
    bounds[0] = -kInf;
    bounds[1] = kInf;
    auto meet = [&](int q, int v) {  // where the parabolas of sites q > v cross
      return ((f[q] + P(q) * P(q)) - (f[v] + P(v) * P(v))) / (2.0f * (P(q) - P(v)));
    };
    for (int i = 1; i < count; ++i) {
      const int q = sites[i];
      float s = meet(q, hull[k]);
      while (s <= bounds[k]) s = meet(q, hull[--k]);  // bounds[0] is -inf: stops at the first
      ++k;
      hull[k] = q;
      bounds[k] = s;
      bounds[k + 1] = kInf;
    }
    k = 0;
    for (int x = 0; x < W; ++x) {
      const float p = P(x);
      while (bounds[k + 1] < p) ++k;
      const int c = cov(x, y);
      if (c >= inside) {
        out[x] = 255;
        continue;
      }
      const int sx = hull[k];
      const int sy = nearestRow[std::size_t(y) * W + sx];
      const float dx = (float(x) - float(sx)) * texelWidth, dy = float(y - sy);
      const float d = std::sqrt(dx * dx + dy * dy);
      // The edge lies past the nearest inside texel's centre by as much of its extent along
      // the way here as it is covered beyond half.
      const float extent = d > 0 ? (std::abs(dx) * texelWidth + std::abs(dy)) / d : 1.0f;
      const float edge = d - (float(cov(sx, sy)) / 255.0f - 0.5f) * extent;
      const float a = std::clamp(radius + 0.5f - edge, 0.0f, 1.0f);
      out[x] = std::uint8_t(std::max(float(c), a * 255.0f + 0.5f));
    }
  }
}

const OutlineSet* Nearest(const OutlineSet* sets, int count, float ratio) {
  if (ratio <= 0) return nullptr;
  const OutlineSet* best = nullptr;
  float bestOff = kBakedOutlineTolerance;
  for (int i = 0; i < count; ++i) {
    if (sets[i].ratio <= 0) continue;
    const float off = std::max(ratio / sets[i].ratio, sets[i].ratio / ratio);
    if (off <= bestOff) bestOff = off, best = &sets[i];
  }
  return best;
}

}  // namespace Engine::FontOutline
