/*
 * Gives a test or benchmark one object that holds a running game and a pilot playing it. The
 * constructor does all the setup and can stop half way, leaving a reason in `error`, so callers
 * check `ok` before they call Frame or Play. Both of those advance the same world in fixed steps
 * of a sixtieth of a second. The destructor undoes as much as was set up and deletes the data
 * folder.
 */
#pragma once
// The real game booted in this process from a fresh data folder, started from a preset, with the
// autopilot's thumb on the joystick: for tests and benchmarks of whole play.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "autopilot/pilot.h"
#include "content/game_app.h"
#include "content/game_presets.h"
#include "framework/game_systems.h"
#include "platform/core/world.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace AutopilotSession {

constexpr double kFrame = 1.0 / 60.0;

struct Session {
  Session(const std::string& preset, std::uint64_t seed, const Autopilot::PilotSettings& settings = {}) {
    char tmpl[] = "/tmp/factory-pilot-XXXXXX";
    if (!mkdtemp(tmpl)) {
      error = "no temporary folder";
      return;
    }
    root = tmpl;
    Engine::Random::Global().Seed(seed);
    GameFramework::GameSystems::ResetForTests();
    Content::GameOptions options;
    options.dataDir = (std::filesystem::path(root) / "data").string();
    if (!Content::PrepareGame(options, &error)) return;
    prepared = true;
    if (!Content::ApplyPreset(preset)) {
      error = "no preset " + preset;
      return;
    }
    world = std::make_unique<Engine::World>();
    world->Module<Engine::Input>();
    world->Module<Engine::UiSystem>().SetScreenSize(540, 960);
    Content::RegisterScenes(*world);
    Content::StartGame(*world);
    pilot = std::make_unique<Autopilot::Pilot>(*world, seed, settings);
    ok = true;
  }
  ~Session() {
    // The pilot was built on the world, so it goes first; the data folder is deleted last, after
    // the shutdown.
    pilot.reset();
    world.reset();
    if (prepared) Content::ShutdownGame();
    if (!root.empty()) std::filesystem::remove_all(root);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Frame() {
    pilot->Tick();
    world->Step(kFrame);
  }
  void Play(double seconds) {
    // The tiny slack in the loop keeps a rounding shortfall from adding a frame.
    const double end = world->TimeSinceStart() + seconds;
    while (world->TimeSinceStart() + 1e-9 < end) Frame();
  }

  std::string root, error;
  bool prepared = false, ok = false;
  std::unique_ptr<Engine::World> world;
  std::unique_ptr<Autopilot::Pilot> pilot;
};

}  // namespace AutopilotSession
