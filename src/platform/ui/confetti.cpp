#include "platform/ui/confetti.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/draw_util.h"

namespace Engine {

float Confetti::Next() {
  // xorshift32: enough scatter for paper, and the game's generator is left alone.
  _state ^= _state << 13;
  _state ^= _state >> 17;
  _state ^= _state << 5;
  return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
}

void Confetti::Burst() {
  _age = 0;
  for (Piece& p : _pieces) {
    // From the lower half, up and outward; a few from each side cross the middle.
    p.start = {Next(), 0.25f + 0.25f * Next()};
    const float side = p.start.x - 0.5f;
    p.velocity = {side * 900.0f + (Next() - 0.5f) * 700.0f, 1500.0f + Next() * 1300.0f};
    p.spin = (Next() - 0.5f) * 14.0f;
    p.angle = Next() * 6.2832f;
    p.size = 18.0f + Next() * 16.0f;
    p.color = static_cast<std::uint8_t>(Next() * static_cast<float>(Colors.size()) * 0.999f);
  }
}

void Confetti::Update() {
  if (_age >= 0 && _age < Lifetime) _age += Time::Delta();
}

void Confetti::Draw(UiDrawContext& ctx) {
  if (!IsPlaying()) return;
  const float t = _age;
  const float s = ctx.scale;
  // Air drag: the speed decays, so pieces rise, slow and flutter down.
  const float drag = 1.6f;
  const float k = (1.0f - std::exp(-drag * t)) / drag;
  const float fade = std::clamp((Lifetime - t) / 0.5f, 0.0f, 1.0f);
  for (const Piece& p : _pieces) {
    const glm::vec2 v = p.velocity;
    const float dropSpeed = Gravity / drag;
    glm::vec2 d{v.x * k, v.y * k - dropSpeed * (t - k)};
    glm::vec2 at{ctx.rect.x + p.start.x * ctx.rect.w + d.x * s, ctx.rect.y + (1.0f - p.start.y) * ctx.rect.h - d.y * s};
    const float angle = p.angle + p.spin * t;
    // A flat paper that turns over: its width swings between edge-on and face-on.
    const float w = p.size * s * (0.35f + 0.65f * std::abs(std::cos(angle * 1.7f))), h = p.size * s * 0.6f;
    const glm::vec2 ax{std::cos(angle), std::sin(angle)}, ay{-ax.y, ax.x};
    const glm::vec2 hx = ax * (w * 0.5f), hy = ay * (h * 0.5f);
    glm::vec4 c = Colors[p.color % Colors.size()];
    c.a *= fade;
    const ImU32 col = UiDraw::Color(c);
    ctx.list->AddQuadFilled(ImVec2(at.x - hx.x - hy.x, at.y - hx.y - hy.y), ImVec2(at.x + hx.x - hy.x, at.y + hx.y - hy.y),
                            ImVec2(at.x + hx.x + hy.x, at.y + hx.y + hy.y), ImVec2(at.x - hx.x + hy.x, at.y - hx.y + hy.y),
                            col);
  }
}

}  // namespace Engine
