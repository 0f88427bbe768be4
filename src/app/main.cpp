// factory-game: the window, offscreen or headless front of the game.
//
// Window: real frame time, clamped, paced to the target frame rate. Offscreen and headless:
// fixed frame time of 1/60 s, so a seeded run replays exactly. The boot scene and the level
// start before the first frame the limits count.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/level_hash.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/run_limit.h"
#include "autopilot/pilot.h"
#include "content/developer_panel.h"
#include "content/game_app.h"
#include "content/game_presets.h"
#include "content/game_summary.h"
#include "content/milestone_log.h"
#include "content/worker_prefab.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/device/data_dir.h"
#include "platform/device/device_haptics.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/render/renderer.h"
#include "platform/store/pref_store.h"
#include "platform/ui/ui_system.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

constexpr double kFixedStep = 1.0 / 60.0;
constexpr double kMaxStep = 1.0 / 15.0;  // a stalled window must not throw the game a huge step
constexpr int kMaxStartFrames = 600;     // a level that never starts leaves the game in the boot scene
constexpr int kGoalNotReached = 3;       // a goal run that ended before its goal

/// Whether the lines the goal asks for are open.
bool GoalReached(App::UntilGoal goal, const Content::MilestoneLog& log) {
  switch (goal) {
    case App::UntilGoal::AllLines:
      return log.LineOpen(GameStagesType::bicycle) && log.LineOpen(GameStagesType::motorcycle) &&
             log.LineOpen(GameStagesType::oldCar);
    case App::UntilGoal::MotorcycleStage: return log.LineOpen(GameStagesType::motorcycle);
    case App::UntilGoal::OldCarStage: return log.LineOpen(GameStagesType::oldCar);
  }
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  App::ParseResult parsed = App::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "factory-game: " << parsed.error << "\n" << App::Usage();
    return 2;
  }
  App::Options& o = parsed.options;
  if (o.help) {
    std::cout << App::Usage();
    return 0;
  }
  // A replay: its start instead of the flags, its frames instead of play.
  App::Replay replay;
  const bool replaying = !o.replay.empty();
  std::string passingDataDir;  // removed at exit
  if (replaying) {
    std::string why;
    if (!App::ReadReplay(o.replay, replay, why)) {
      std::cerr << "factory-game: " << o.replay << " is refused as a replay: " << why << "\n";
      return 2;
    }
    o.seed = replay.start.seed;
    o.width = replay.start.width;
    o.height = replay.start.height;
    o.cheats = replay.start.cheats;
    o.publisherDelay = replay.start.publisherDelay;
    if (o.dataDir.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "factory-replay-XXXXXX").string();
      if (!mkdtemp(pattern.data())) {
        std::cerr << "factory-game: cannot make a folder to replay in\n";
        return 1;
      }
      o.dataDir = passingDataDir = pattern;
    }
    // The store as the recorded run found it, and nothing else.
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    {
      Engine::PrefStore store(o.dataDir);
      if (!store.CanSave()) {
        std::cerr << "factory-game: " << o.dataDir << ": cannot write the recorded records there\n";
        return 1;
      }
      store.DeleteAll();
      for (const auto& [k, v] : replay.start.records) store.Set(k, v);
      store.Flush();
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  Engine::Random::Global().Seed(o.seed.value_or(1));

  Content::GameOptions game;
  game.dataDir = o.dataDir.empty() ? Engine::Device::DefaultDataDir() : o.dataDir;
  game.assetsDir = o.assetsDir;
  game.reset = o.reset;
  game.publisherDelay = o.publisherDelay;
  Content::SetDeveloperPanelAtStart(o.cheats);
  if (game.dataDir.empty()) {
    std::cerr << "factory-game: no data folder: pass --data-dir DIR\n";
    return 1;
  }
  std::string error;
  if (!Content::PrepareGame(game, &error)) {
    std::cerr << "factory-game: " << error << "\n";
    return 1;
  }
  for (const std::string& notice : Content::Assets()->notices) std::cerr << "factory-game: " << notice << "\n";
  if (!o.preset.empty() && !Content::ApplyPreset(o.preset)) {
    std::cerr << "factory-game: no preset named '" << o.preset << "'; the presets are: " << Content::PresetNames() << "\n";
    Content::ShutdownGame();
    return 2;
  }

  // The vibration motor (or a rumble controller) of a real window; headless and offscreen
  // runs have none. Built before the world, whose boot scene hands it to the haptic service.
  std::unique_ptr<Engine::DeviceHapticsBackend> haptics;
  if (!o.headless && !o.offscreen) {
    haptics = std::make_unique<Engine::DeviceHapticsBackend>();
    Engine::SetDeviceHaptics(haptics.get());
  }
  // Sound likewise: only a real window is heard; headless and offscreen runs stay device-free.
  std::unique_ptr<Engine::Audio> audio;
  if (!o.headless && !o.offscreen) {
    audio = std::make_unique<Engine::Audio>();
    audio->OpenDevice();  // no device: one log line, a silent game
    Engine::Audio::SetCurrent(audio.get());
  }
  // A recording starts from the stored records as the level will find them (a preset in them).
  App::ReplayWriter recorder;
  const bool recording = !o.record.empty();
  if (recording) {
    App::ReplayStart start;
    start.seed = o.seed.value_or(1);
    start.width = o.width;
    start.height = o.height;
    start.cheats = o.cheats;
    start.publisherDelay = o.publisherDelay;
    if (Engine::PrefStore* store = Engine::PrefStore::Shared()) store->Flush();
    if (!App::ReadStoreRecords(game.dataDir, start.records, error) || !recorder.Open(o.record, start, error)) {
      std::cerr << "factory-game: " << error << "\n";
      Content::ShutdownGame();
      return 1;
    }
  }
  Engine::World world;
  std::unique_ptr<Engine::Display> display;
  if (!o.headless) {
    // The GL driver keeps its compiled shaders in the data folder too, not under the home
    // folder (nothing is written outside the data folder); a cache folder the user chose wins.
    // Set before the GL context is made, when the driver reads it.
    const std::string shaderCache = (std::filesystem::path(game.dataDir) / "shader-cache").string();
    setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 0);
    setenv("MESA_GLSL_CACHE_DIR", shaderCache.c_str(), 0);  // the older drivers' name
    Engine::Input::ConfigureSdlHints();
    Engine::DisplayOptions d;
    d.width = o.width;
    d.height = o.height;
    d.offscreen = o.offscreen;
    display = Engine::Display::Create(d, &error);
    if (!display) {
      std::cerr << "factory-game: " << error << "\n";
      if (!o.offscreen)
        std::cerr << "factory-game: the window needs a display; without one, run with --headless (no rendering)"
                     " or --offscreen (rendering without a window)\n";
      Content::ShutdownGame();
      return 1;
    }
    world.Module<Engine::Renderer>().AttachDisplay(display.get());
  }
  auto& input = world.Module<Engine::Input>();
  auto& ui = world.Module<Engine::UiSystem>();
  ui.SetScreenSize(display ? display->Width() : o.width, display ? display->Height() : o.height);
  if (recording) input.SetRecorder(&recorder);
  // Every step goes through here: a recording writes each frame with its time and inputs.
  auto step = [&](double dt) {
    world.Step(dt);
    if (recording) recorder.EndFrame(dt);
  };
  // Headless frame times that vary like a window's (their own generator: the game's draws stay as they are).
  Engine::Random frameTimes(o.seed.value_or(1) ^ 0x9e3779b97f4a7c15ull);

  Content::RegisterScenes(world);
  Content::StartGame(world);
  // Boot and level start take a few frames; the limits and the summary count play only.
  // A delayed publisher stand-in holds the boot for its delay on top.
  const int startFrames = kMaxStartFrames + static_cast<int>(std::ceil(o.publisherDelay / kFixedStep));
  std::size_t replayed = 0;  // frames of the replay played so far
  auto replayFrame = [&] {
    const App::ReplayFrame& f = replay.frames[replayed++];
    for (const Engine::InputEvent& e : f.inputs) input.Replay(e);
    world.Step(f.dt);
  };
  if (replaying) {
    for (int i = 0; i < startFrames && replayed < replay.frames.size() && !Content::LevelStarted() && !g_stop; ++i)
      replayFrame();
  } else {
    for (int i = 0; i < startFrames && !Content::LevelStarted() && !g_stop; ++i) step(kFixedStep);
  }
  const long startFrame = world.FrameCount();
  const double startTime = world.TimeSinceStart();
  auto framesPlayed = [&] { return world.FrameCount() - startFrame; };
  auto secondsPlayed = [&] { return world.TimeSinceStart() - startTime; };
  std::unique_ptr<Autopilot::Pilot> pilot;
  if (replaying) {
    while (replayed < replay.frames.size() && !g_stop) replayFrame();
  }
  if (o.autopilot) pilot = std::make_unique<Autopilot::Pilot>(world, o.seed.value_or(1));
  // A goal run tells each milestone as it happens and stops once the goal holds.
  std::unique_ptr<Content::MilestoneLog> milestones;
  bool goalReached = false;
  if (o.until) {
    milestones = std::make_unique<Content::MilestoneLog>(std::cout, secondsPlayed);
    milestones->ReadOpenLines();
    if (GoalReached(*o.until, *milestones)) {
      std::cout << "goal " << App::UntilGoalName(*o.until) << " already reached at start" << std::endl;
      goalReached = true;
    }
  }

  // The balance report's timeline: the summary's fields once a game second.
  std::ofstream timeline;
  double nextTimelineAt = 0;
  if (!o.timeline.empty()) {
    timeline.open(o.timeline, std::ios::trunc);
    if (!timeline) {
      std::cerr << "factory-game: " << o.timeline << ": cannot write the timeline\n";
      Content::ShutdownGame();
      return 1;
    }
  }
  auto writeTimeline = [&] {
    if (!timeline.is_open() || secondsPlayed() + 1e-9 < nextTimelineAt) return;
    nextTimelineAt += 1.0;
    nlohmann::ordered_json j;
    j["t"] = std::round(secondsPlayed() * 1000) / 1000;
    const nlohmann::ordered_json fields = Content::SummaryFields();
    for (auto& [k, v] : fields.items()) j[k] = v;
    if (pilot) j["upgrades"] = pilot->Progress().upgrades;
    // Flushed at each line: a script watching the file learns that the level plays.
    timeline << j.dump() << std::endl;
  };
  const bool realTime = display && !display->Offscreen();
  const App::RunLimit limit(o.frames, o.seconds, realTime || o.frameTimeRange ? 0.0 : kFixedStep);
  using Clock = std::chrono::steady_clock;
  auto frameStart = Clock::now();
  while (!replaying && !g_stop && !input.QuitRequested()) {
    if (limit.Reached(framesPlayed(), secondsPlayed())) break;
    double dt = kFixedStep;
    if (o.frameTimeRange)
      dt = frameTimes.Range(static_cast<float>(o.frameTimeRange->first), static_cast<float>(o.frameTimeRange->second));
    if (realTime) {
      auto now = Clock::now();
      dt = std::chrono::duration<double>(now - frameStart).count();
      frameStart = now;
      dt = std::clamp(dt, 1e-4, kMaxStep);
    }
    if (world.Paused()) {
      // The player left the window (focus lost, minimised, in the background): no game time
      // passes and nothing is drawn; the step only listens for the return.
      step(dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      frameStart = Clock::now();
      continue;
    }
    if (pilot) pilot->Tick();
    step(dt);
    writeTimeline();
    if (haptics) haptics->Poll();
    // A goal met at start ends after this first frame; one met during it ends here too.
    bool goalFrame = goalReached;
    if (!goalReached && milestones && GoalReached(*o.until, *milestones)) {
      std::cout << "goal " << App::UntilGoalName(*o.until) << " reached at "
                << Content::MilestoneLog::FormatGameTime(secondsPlayed()) << " game time" << std::endl;
      goalReached = goalFrame = true;
    }
    if (display) {
      world.Render();
      const bool finalFrame = goalFrame || limit.Reached(framesPlayed(), secondsPlayed());
      if (!(finalFrame && !o.screenshot.empty())) display->Present();  // keep the final frame readable
    }
    if (goalFrame) break;
    if (realTime) {
      int fps = std::max(1, world.TargetFrameRate());
      auto frameEnd = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      std::this_thread::sleep_until(frameEnd);
    }
  }

  int status = 0;
  if (o.until && !goalReached) {
    std::cerr << "factory-game: goal " << App::UntilGoalName(*o.until) << " not reached in "
              << Content::MilestoneLog::FormatGameTime(secondsPlayed()) << " of game time\n";
    status = kGoalNotReached;
  }
  if (!o.screenshot.empty() && display && !display->SaveScreenshot(o.screenshot)) status = 1;
  if (o.summary) {
    nlohmann::ordered_json j;
    j["frames"] = framesPlayed();
    j["game_seconds"] = std::round(secondsPlayed() * 1e6) / 1e6;
    const nlohmann::ordered_json fields = Content::SummaryFields();
    for (auto& [k, v] : fields.items()) j[k] = v;
    j["player"] = Content::PlayerSummary();
    if (pilot) {
      const Autopilot::PilotStats& st = pilot->Stats();
      const Autopilot::ProgressStats pr = pilot->Progress();
      j["autopilot"] = {{"loads", st.loads},           {"deliveries", st.deliveries},     {"repairs", st.repairs},
                        {"drops", st.drops},           {"sell_visits", st.sellVisits},    {"collect_visits", st.collectVisits},
                        {"lines_bought", pr.linesBought}, {"upgrades", pr.upgrades},     {"popups_closed", pr.popupsClosed}, {"helpers_hired", pr.helpersHired}};
    }
    if (recording || replaying) j["level_hash"] = App::LevelHashText(App::LevelHash(world));
    std::cout << j.dump() << std::endl;
  }
  if (recording) {
    input.SetRecorder(nullptr);
    if (!recorder.Finish(error)) {
      std::cerr << "factory-game: " << error << "\n";
      status = 1;
    }
  }
  Content::SaveProgress(world);
  Content::ShutdownGame();
  if (!passingDataDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(passingDataDir, ec);
  }
  return status;
}
