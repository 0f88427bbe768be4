#pragma once
// The real game in this process with its window on a virtual X server (Xvfb), driven by the
// mouse through the X server (xdotool), as a player's pointer. `skip` says why it cannot run here.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include <glm/glm.hpp>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "content/game_app.h"
#include "content/game_scenes.h"
#include "framework/game_systems.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

extern char** environ;

namespace WindowSession {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

inline bool OnPath(const char* tool) {
  const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

inline std::string Run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[128];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

/// A virtual X server on a display number it picks itself (-displayfd: the first number free of
/// lock files, taken atomically), so that tests and scripts started side by side never share a
/// server; stopped when this goes.
struct VirtualScreen {
  VirtualScreen() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "600x1000x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&quiet, fds[0]);
    const int rc = posix_spawnp(&pid, "Xvfb", &quiet, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&quiet);
    close(fds[1]);
    if (rc != 0) {
      pid = -1;
      close(fds[0]);
      return;
    }
    // The server writes its number and a newline once it takes connections.
    std::string number;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (read(fds[0], &c, 1) != 1) break;  // the server is gone
      if (c == '\n') break;
      if (c >= '0' && c <= '9') number += c;
    }
    close(fds[0]);
    if (!number.empty()) name = ":" + number;
    else Stop();
  }
  ~VirtualScreen() { Stop(); }
  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  pid_t pid = -1;
  std::string name;  ///< ":N", empty when no server could be started
};

struct Game {
  /// Boots on a fresh data folder; `setup` runs after the game is prepared, before the world.
  template <class Setup>
  Game(std::uint64_t seed, Setup setup) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) {
      skip = "Xvfb or xdotool is not installed";
      return;
    }
    screen = std::make_unique<VirtualScreen>();
    if (screen->name.empty()) {
      skip = "no virtual X server could be started";
      return;
    }
    setenv("DISPLAY", screen->name.c_str(), 1);
    char tmpl[] = "/tmp/factory-window-XXXXXX";
    if (!mkdtemp(tmpl)) {
      error = "no temporary folder";
      return;
    }
    root = tmpl;
    Engine::Random::Global().Seed(seed);
    GameFramework::GameSystems::ResetForTests();
    Content::GameOptions options;
    options.dataDir = root + "/data";
    options.assetsDir = FACTORY_SOURCE_DIR "/assets";
    if (!Content::PrepareGame(options, &error)) return;
    prepared = true;
    setup();
    Engine::Input::ConfigureSdlHints();
    Engine::DisplayOptions d;
    d.width = 540;
    d.height = 960;
    d.resizable = false;
    display = Engine::Display::Create(d, &error);
    if (!display) {
      skip = "no window on the virtual screen: " + error;
      return;
    }
    world = std::make_unique<Engine::World>();
    world->Module<Engine::Renderer>().AttachDisplay(display.get());
    world->Module<Engine::Input>();
    world->Module<Engine::UiSystem>().SetScreenSize(display->Width(), display->Height());
    Content::RegisterScenes(*world);
    Content::StartGame(*world);
    Frames(60);
    if (world->ActiveSceneName() != "FactoryLevel") {
      error = "the level did not load";
      return;
    }
    window = Run("xdotool search --onlyvisible --name '^Factory$' | head -n1");
    if (window.empty()) {
      error = "the game window is not on the virtual screen";
      return;
    }
    ok = true;
  }
  ~Game() {
    world.reset();
    display.reset();
    if (prepared) Content::ShutdownGame();
    if (!root.empty()) fs::remove_all(root);
    screen.reset();
    unsetenv("DISPLAY");
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  /// Frames drawn into the window, its events pumped at each.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world->Step(kFrame);
      if (world->Paused()) continue;
      world->Render();
      display->Present();
    }
  }
  /// The mouse through the X server, in window pixels.
  void Mouse(const std::string& action, glm::vec2 at) {
    const std::string cmd = "xdotool mousemove --window " + window + " " + std::to_string(static_cast<int>(at.x)) + " " +
                            std::to_string(static_cast<int>(at.y)) + " " + action + " >/dev/null 2>&1";
    std::system(cmd.c_str());
    // The X server hands the event to the window's connection on its own time.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  /// The middle of `widget` on the screen, after a layout.
  glm::vec2 CentreOf(const Engine::Widget* widget) {
    world->Module<Engine::UiSystem>().Layout();
    const Engine::Rect r = widget->ScreenRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }
  /// A mouse click at `at`, three frames down and three up.
  void ClickAt(glm::vec2 at) {
    Mouse("mousedown 1", at);
    Frames(3);
    Mouse("mouseup 1", at);
    Frames(3);
  }
  void Click(const Engine::Widget* widget) {
    if (!widget) return;
    ClickAt(CentreOf(widget));
  }
  /// The worker's place, or none before the level.
  Engine::Transform* Worker() const {
    Engine::GameObject* player = world ? world->Find("Player") : nullptr;
    return player ? &player->GetTransform() : nullptr;
  }
  /// Drags the mouse from the joystick's spot toward `target` until the worker stands within
  /// `radius`, four frames a move, at most `maxFrames`; `onMove`, if given, is called after each
  /// move with the distance left.
  template <class OnMove = void (*)(float)>
  bool DragTo(glm::vec3 target, float radius = 0.3f, int maxFrames = 1500, OnMove onMove = nullptr) {
    Engine::Transform* worker = Worker();
    if (!worker) return false;
    const glm::vec2 thumb{display->Width() * 0.5f, display->Height() * 0.75f};
    Mouse("mousedown 1", thumb);
    Frames(2);
    bool arrived = false;
    for (int f = 0; f < maxFrames; f += 4) {
      glm::vec3 d = target - worker->Position();
      d.y = 0;
      if (glm::length(d) <= radius) {
        arrived = true;
        break;
      }
      const glm::vec2 dir = glm::normalize(glm::vec2(d.x, d.z));
      // Slower near the goal, so it stops on the spot rather than past it.
      const float reach = glm::length(d) < 1.5f ? 35.0f : 110.0f;
      Mouse("", thumb + glm::vec2(dir.x, -dir.y) * reach);
      Frames(4);
      if constexpr (std::is_pointer_v<OnMove>) {
        if (onMove) onMove(glm::length(d));
      } else {
        onMove(glm::length(d));
      }
    }
    Mouse("mouseup 1", thumb);
    Frames(4);
    return arrived;
  }

  std::unique_ptr<VirtualScreen> screen;
  std::string root, window, error, skip;
  bool prepared = false, ok = false;
  std::unique_ptr<Engine::Display> display;
  std::unique_ptr<Engine::World> world;
};

}  // namespace WindowSession
