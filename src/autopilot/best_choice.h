#pragma once
// The one way the autopilot picks among candidates: the lowest score wins, the first of equal
// scores stays, and a candidate scored `BestChoice::kSkip` (or worse) is never chosen.
//
//   BestChoice best;
//   for (std::size_t i = 0; i < places.size(); ++i)
//     if (Usable(places[i])) best.Offer(i, Distance(at, places[i]));
//   if (best) Go(best.Index());
#include <cstddef>
#include <limits>

namespace Autopilot {

class BestChoice {
 public:
  static constexpr float kSkip = std::numeric_limits<float>::max();

  void Offer(std::size_t index, float score) {
    if (score < _score) _score = score, _index = static_cast<int>(index);
  }
  explicit operator bool() const { return _index >= 0; }
  int Index() const { return _index; }  ///< -1 when nothing was chosen
  float Score() const { return _score; }

 private:
  float _score = kSkip;
  int _index = -1;
};

}  // namespace Autopilot
