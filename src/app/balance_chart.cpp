// balance-chart: draws the balance report's picture, coins and stage progress over game time
// with one curve per seed, from the series scripts/balance_report.py writes.
//
// Input, one line each:  "seed N"  starts a series;  "T COINS STAGE"  is a sample (game seconds,
// coins held, stage progress: the stage index plus the share of its products made).
// Usage: balance-chart SERIES.txt OUT.png
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {
// Reads the sample text into one Series per seed, draws two stacked panels into an in-memory RGB
// image and writes it as a PNG. Parsing has to finish first, because Panel scales its axes from
// the whole set of series and the latest time. Drawing of every kind ends in Image::Set, so
// clipping lives in one place. The curve colours in Panel and the legend colours in main are
// separate arrays indexed by the same series number, so they must change together.
constexpr int kW = 1200, kH = 900, kScale = 3;

struct Image {
  // Three bytes a pixel with no row padding, the layout main's kW * 3 stride tells stbi_write_png
  // to expect; 255 throughout gives white paper.
  std::vector<std::uint8_t> px = std::vector<std::uint8_t>(kW * kH * 3, 255);
  void Set(int x, int y, std::uint32_t rgb) {
    // Points off the picture are dropped, so a long legend may run past the right edge.
    if (x < 0 || y < 0 || x >= kW || y >= kH) return;
    std::uint8_t* p = &px[(y * kW + x) * 3];
    p[0] = rgb >> 16, p[1] = (rgb >> 8) & 255, p[2] = rgb & 255;
  }
  void Rect(int x0, int y0, int x1, int y1, std::uint32_t rgb) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, rgb);
  }
  void Line(double x0, double y0, double x1, double y1, std::uint32_t rgb, int width = 2) {
    // One stamp per pixel of the longer axis leaves no gaps; the minimum of 1 keeps the division
    // by n valid when both ends coincide.
    const int n = std::max(1, int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))));
    for (int i = 0; i <= n; ++i) {
      const double t = double(i) / n;
      const int x = int(std::lround(x0 + (x1 - x0) * t)), y = int(std::lround(y0 + (y1 - y0) * t));
      // Width 1 covers the point alone, width 2 covers x-1 to x, width 3 covers x-1 to x+1.
      Rect(x - width / 2, y - width / 2, x + (width - 1) / 2, y + (width - 1) / 2, rgb);
    }
  }
};

// A 5x7 font of the characters the labels use; each row is five bits, the top bit leftmost.
struct Glyph {
  char c;
  std::uint8_t rows[7];
};
constexpr Glyph kFont[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},   {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'3', {30, 1, 1, 14, 1, 1, 30}},     {'4', {2, 6, 10, 18, 31, 2, 2}},  {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},    {'8', {14, 17, 17, 14, 17, 17, 14}},
    {'9', {14, 17, 17, 15, 1, 2, 12}},   {'A', {14, 17, 17, 31, 17, 17, 17}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'G', {14, 17, 16, 23, 17, 17, 15}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}},
    {'N', {17, 25, 21, 19, 17, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'Y', {17, 17, 10, 4, 4, 4, 4}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'F', {31, 16, 16, 30, 16, 16, 16}}, {'.', {0, 0, 0, 0, 0, 12, 12}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'(', {2, 4, 8, 8, 8, 4, 2}},     {')', {8, 4, 2, 2, 2, 4, 8}},
};

// A cell is five glyph columns and one of spacing, 18 pixels at scale 3, so "SEED 1" measures 108.
int TextWidth(const std::string& s) { return int(s.size()) * 6 * kScale; }
// Lower case is drawn as capitals. A character without a glyph, such as the space, draws nothing
// but still advances one cell.
void Text(Image& img, int x, int y, const std::string& s, std::uint32_t rgb = 0x202020) {
  for (char ch : s) {
    const char c = char(std::toupper(static_cast<unsigned char>(ch)));
    for (const Glyph& g : kFont)
      if (g.c == c)
        for (int r = 0; r < 7; ++r)
          for (int b = 0; b < 5; ++b)
            if (g.rows[r] & (16 >> b)) img.Rect(x + b * kScale, y + r * kScale, x + b * kScale + kScale - 1, y + r * kScale + kScale - 1, rgb);
    x += 6 * kScale;
  }
}

// The three vectors run in parallel and must stay equally long: Panel reads them with one index.
struct Series {
  std::string seed;
  std::vector<double> t, coins, stage;
};

/// A step of 1, 2 or 5 times a power of ten giving about `n` ticks over `span`.
double NiceStep(double span, int n) {
  // The floor keeps log10 away from zero. A span of 20 with n = 8 gives raw 2.5 and p 1, and the
  // first multiple that reaches raw is 5.
  const double raw = std::max(span / n, 1e-9);
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw) return m * p;
  return 10 * p;
}

// Grid and axes come first so the curves lie on top. Pixel y grows downwards, hence the
// subtraction from bottom; tMax must be above zero.
void Panel(Image& img, int top, int bottom, const std::string& title, const std::vector<Series>& all, double tMax,
           bool coins) {
  const int left = 150, right = kW - 40;
  double yMax = 1;
  for (const Series& s : all)
    for (double v : coins ? s.coins : s.stage) yMax = std::max(yMax, v);
  // Coins get 5% of headroom, and yMax starting at 1 keeps the divisor above zero without samples.
  // Stage progress uses the fixed range main clamps to.
  yMax = coins ? yMax * 1.05 : 3.0;
  Text(img, left, top - 30, title);
  const double yStep = coins ? NiceStep(yMax, 5) : 1.0;
  for (double v = 0; v <= yMax + 1e-9; v += yStep) {
    // On the stage panel, 500 to 810, v = 1 gives 310 / 3 = 103.3, cut to 103, so y is 707.
    const int y = bottom - int((bottom - top) * v / yMax);
    img.Line(left, y, right, y, 0xe4e4e4, 1);
    std::string label = std::to_string(long(std::lround(v)));
    if (!coins) label = v < 0.5 ? "BIKE" : v < 1.5 ? "MOTO" : v < 2.5 ? "CAR" : "DONE";
    Text(img, left - 12 - TextWidth(label), y - 10, label, 0x505050);
  }
  // Ticks are in minutes while samples are in seconds: tMax 1200 gives 20 minutes and a line every
  // 5.
  const double tStep = NiceStep(tMax / 60.0, 8);
  for (double m = 0; m <= tMax / 60.0 + 1e-9; m += tStep) {
    const int x = left + int((right - left) * (m * 60.0) / tMax);
    img.Line(x, top, x, bottom, 0xe4e4e4, 1);
    const std::string label = std::to_string(long(std::lround(m)));
    Text(img, x - TextWidth(label) / 2, bottom + 10, label, 0x505050);
  }
  img.Line(left, bottom, right, bottom, 0x202020, 2);
  img.Line(left, top, left, bottom, 0x202020, 2);
  const std::uint32_t colours[] = {0xd0452f, 0x2f7bd0, 0x2fa04a, 0x9b3fc0};
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Series& s = all[i];
    const std::vector<double>& v = coins ? s.coins : s.stage;
    // Each segment joins a sample to the one before it, in file order, so a series with a single
    // sample draws nothing.
    for (std::size_t k = 1; k < s.t.size(); ++k)
      img.Line(left + (right - left) * s.t[k - 1] / tMax, bottom - (bottom - top) * v[k - 1] / yMax,
               left + (right - left) * s.t[k] / tMax, bottom - (bottom - top) * v[k] / yMax, colours[i % 4], 3);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: balance-chart SERIES.txt OUT.png\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "balance-chart: cannot read " << argv[1] << "\n";
    return 2;
  }
  std::vector<Series> all;
  std::string line;
  // The time axis spans at least a minute, so a file without samples still has a valid scale.
  double tMax = 60;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    if (line.rfind("seed ", 0) == 0) {
      all.push_back({line.substr(5), {}, {}, {}});
      continue;
    }
    double t = 0, c = 0, st = 0;
    // Samples before the first seed line and malformed lines are skipped silently. One infinite
    // value would spoil the scale shared by every curve.
    if (all.empty() || !(ss >> t >> c >> st) || !std::isfinite(t) || !std::isfinite(c) || !std::isfinite(st)) continue;
    all.back().t.push_back(t), all.back().coins.push_back(c), all.back().stage.push_back(std::clamp(st, 0.0, 3.0));
    tMax = std::max(tMax, t);
  }
  Image img;
  Panel(img, 70, 400, "COINS HELD", all, tMax, true);
  Panel(img, 500, 810, "STAGE PROGRESS", all, tMax, false);
  Text(img, kW / 2 - TextWidth("GAME MINUTES") / 2, 850, "GAME MINUTES");
  const std::uint32_t colours[] = {0xd0452f, 0x2f7bd0, 0x2fa04a, 0x9b3fc0};
  int x = 560;
  for (std::size_t i = 0; i < all.size(); ++i) {
    img.Rect(x, 32, x + 30, 44, colours[i % 4]);
    Text(img, x + 40, 28, "SEED " + all[i].seed);
    // Swatch and gap take 40, then the text, then 30 of space: after "SEED 1" the next entry
    // starts 178 further right.
    x += 40 + TextWidth("SEED " + all[i].seed) + 30;
  }
  if (!stbi_write_png(argv[2], kW, kH, 3, img.px.data(), kW * 3)) {
    std::cerr << "balance-chart: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
