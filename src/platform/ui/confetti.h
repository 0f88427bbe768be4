#pragma once
// Paper confetti over a widget's rectangle, for a moment worth marking (a stage done).
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/ui/widget.h"

namespace Engine {

/// A burst of confetti drawn over the widget's rectangle: pieces thrown up from its lower part,
/// falling and turning, gone after `Lifetime`. A fixed set of pieces, so a burst allocates
/// nothing; the scatter comes from its own generator, not the game's (it changes nothing of the
/// play). Takes no presses.
class Confetti : public Widget {
 public:
  static constexpr int kPieces = 96;
  float Lifetime = 2.4f;    ///< seconds from a burst to the last piece gone [Limit: > 0]
  float Gravity = 2200.0f;  ///< reference units per second squared
  std::array<glm::vec4, 5> Colors{{{0.98f, 0.36f, 0.33f, 1}, {1.0f, 0.80f, 0.18f, 1}, {0.30f, 0.78f, 0.40f, 1},
                                    {0.25f, 0.60f, 0.97f, 1}, {0.70f, 0.45f, 0.92f, 1}}};

  Confetti() { RaycastTarget = false; }
  /// Throws a new burst (one still flying starts over).
  void Burst();
  bool IsPlaying() const { return _age >= 0 && _age < Lifetime; }

 protected:
  void Update() override;
  void Draw(UiDrawContext& ctx) override;

 private:
  struct Piece {
    glm::vec2 start{0};     ///< fraction of the rectangle, y up
    glm::vec2 velocity{0};  ///< reference units per second, y up
    float spin = 0, angle = 0, size = 0;
    std::uint8_t color = 0;
  };
  float Next();  ///< 0..1 from the burst's own generator
  std::array<Piece, kPieces> _pieces{};
  float _age = -1;  ///< seconds since the burst; < 0: none yet
  std::uint32_t _state = 0x9e3779b9u;
};

}  // namespace Engine
