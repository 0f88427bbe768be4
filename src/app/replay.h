#pragma once
// Replays: a session written as it was played (`--record FILE`) and played back headless
// (`--replay FILE`) to the same end.
//
// The file is text. The first line names the format; the second is a JSON object with what the
// run started from (seed, screen size, the options that change play, and every record of the
// data folder's store as the level found it); then one JSON array per frame: its frame time
// and the inputs taken in it, in order. The last line, `end FRAMES CHECKSUM`, counts the frames
// and carries an FNV-1a checksum of every byte before it, so a file cut short or changed is
// told from a whole one.
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_event.h"

namespace App {

struct ReplayStart {
  std::uint64_t seed = 1;
  int width = 540, height = 960;
  bool cheats = false;
  double publisherDelay = 0;
  std::map<std::string, std::string> records;  ///< the data folder's store at start
};

struct ReplayFrame {
  double dt = 0;
  std::vector<Engine::InputEvent> inputs;
};

struct Replay {
  ReplayStart start;
  std::vector<ReplayFrame> frames;
};

inline constexpr const char* kReplayFormatLine = "factory-game replay 1";
inline constexpr std::size_t kReplayMaxBytes = std::size_t(1) << 30;  ///< larger files are refused

/// Reads a replay file's text. False with a reason in `error` for a file that is not a whole
/// replay of this format (foreign, damaged, cut short, out of range).
bool ParseReplay(std::string_view text, Replay& out, std::string& error);
/// Reads `path` and parses it; a missing, unreadable or too large file is refused the same way.
bool ReadReplay(const std::string& path, Replay& out, std::string& error);

/// Writes a replay as the game runs: the start, then each frame as it ends. Install it as the
/// input facility's recorder; call EndFrame after each step and Finish at the end.
class ReplayWriter : public Engine::InputRecorder {
 public:
  /// Opens `path` and writes the start. False (with a reason) when the file cannot be written.
  bool Open(const std::string& path, const ReplayStart& start, std::string& error);
  void OnInput(const Engine::InputEvent& event) override;
  /// Ends a frame stepped with `dt`, with the inputs told since the last one.
  void EndFrame(double dt);
  /// Writes the end line and closes the file; false when a write failed on the way.
  bool Finish(std::string& error);

 private:
  void Put(std::string_view text);
  std::ofstream _out;
  std::string _path;
  std::string _frame;
  int _inputsInFrame = 0;
  long _frames = 0;
  std::uint64_t _hash = 14695981039346656037ull;
};

/// Every key and value of the store file in `dataDir` (what the level would start from).
/// False with a reason when the file cannot be read.
bool ReadStoreRecords(const std::string& dataDir, std::map<std::string, std::string>& out, std::string& error);

}  // namespace App
