#pragma once
// The autopilot hires a line's helper when the hire pays for itself (hire_economics.h): it
// walks onto the line's hire pad, stands there until the hire dialog opens, and taps its
// "Hire" button (progress_dialog_taps.cpp), or refuses when the hire no longer pays. It reads
// the pads' helpers only to decide (idle or hired, price, hire time); the hire itself is the
// dialog's.
#include <vector>

#include <glm/glm.hpp>

#include "arcade/ground_button.h"
#include "autopilot/goal_rules.h"
#include "autopilot/hire_economics.h"
#include "autopilot/pilot_settings.h"
#include "helpers/npc_hire_button.h"
#include "platform/core/object.h"

namespace Engine {
class World;
}

namespace Autopilot {

class IncomeMeter;
class ProgressPlaces;

class HireGoal : public PlaceGoal {
 public:
  HireGoal(Engine::World& world, const ProgressSettings& settings, const IncomeMeter& income,
           const ProgressPlaces& places);

  /// Looks for the hire pads anew and the line each stands in (a walk of the scene).
  void Find(Engine::World& world);

  /// The nearest hire pad whose hire pays for itself.
  bool Choose(glm::vec3 from, glm::vec3* target, ProgressPlace* place) override;
  bool VisitDone(bool* stepOff) override;
  void EndVisit() override;

  /// Whether the hire dialog now showing is the one of the pad being visited, and its hire
  /// still pays: its "Hire" button is to be tapped (once per visit).
  bool WantsHireTap() const;
  /// The "Hire" button was tapped.
  void HireTapped() { _tapped = true; }
  /// Coins the upgrades leave for a hire: the lowest price of a hire that would pay but for the
  /// coins; 0 when none would.
  int Saving() const;
  /// Hires bought so far (a tap after which the pad's helper was at work).
  int Hires() const { return _hires; }

 private:
  /// The offer of pad `index`; false when it has no helper or line.
  bool Offer(int index, HireOffer* offer) const;
  bool PaysOff(int pad) const;

  Engine::World& _world;
  const ProgressSettings& _settings;
  const IncomeMeter& _income;
  const ProgressPlaces& _places;
  std::vector<Engine::ObjectRef<NPCHireButton>> _pads;
  std::vector<int> _padLine;  ///< the line (its index in the line table) each pad stands in; -1 = none
  std::vector<NPCHireButton*> _scratch;

  int _visitPad = -1;
  bool _onPlace = false;
  bool _dialogSeen = false;
  bool _tapped = false;
  double _arrived = 0;
  int _hires = 0;
};

}  // namespace Autopilot
