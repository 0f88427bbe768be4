#pragma once
// The milestones of a run as they happen: each line bought and each stage done, written as one
// line with the game time since level start ("motorcycle line bought at 8:03 game time"). It
// also keeps which lines are open, from the lines open when it starts and the purchases after,
// so a goal run knows when to stop. It hears the game's bus, so it survives a level reload.
#include <array>
#include <functional>
#include <ostream>
#include <string>

#include "framework/events.h"
#include "framework/game_stages_type.h"

namespace Content {

class MilestoneLog {
 public:
  /// `out` gets the lines (flushed each); `clock` is the game time since level start in
  /// seconds. Subscribes to the global bus; without one it logs nothing.
  MilestoneLog(std::ostream& out, std::function<double()> clock);
  ~MilestoneLog();
  MilestoneLog(const MilestoneLog&) = delete;
  MilestoneLog& operator=(const MilestoneLog&) = delete;

  /// Takes the lines open in the running level as open (a preset or a save may have opened
  /// some); call once the level has started.
  void ReadOpenLines();
  /// Whether the line of `stage` is open (at start or bought since).
  bool LineOpen(GameStagesType stage) const;

  /// "m:ss" of whole seconds (minutes unbounded: 75:03); negative and non-finite times read 0:00.
  static std::string FormatGameTime(double seconds);
  /// The line's name in a message: "bicycle", "motorcycle", "old-car".
  static const char* StageWord(GameStagesType stage);

  void AssembleLineBuy(const GameFramework::EventPtr& e);
  void StageProgressDone(const GameFramework::EventPtr& e);

 private:
  void Write(const std::string& what);

  std::ostream& _out;
  std::function<double()> _clock;
  GameFramework::Events* _events = nullptr;
  std::array<bool, 4> _open{};  ///< by GameStagesType value
};

}  // namespace Content
