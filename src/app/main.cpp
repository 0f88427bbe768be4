// factory-game: the window or headless front of the game.
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "platform/core/world.h"
#include "platform/device/random.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  App::ParseResult parsed = App::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "factory-game: " << parsed.error << "\n" << App::Usage();
    return 2;
  }
  const App::Options& o = parsed.options;
  if (o.help) {
    std::cout << App::Usage();
    return 0;
  }
  Engine::Random::Global().Seed(o.seed.value_or(1));
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  Engine::World world;
  const double dt = 1.0 / 60.0;
  long frames = 0;
  while (true) {
    if (o.frames && frames >= *o.frames) break;
    if (o.seconds && world.TimeSinceStart() + 1e-9 >= *o.seconds) break;
    if (g_stop) break;
    world.Step(dt);
    ++frames;
  }
  if (o.summary) {
    nlohmann::ordered_json j;
    j["frames"] = world.FrameCount();
    j["game_seconds"] = std::round(world.TimeSinceStart() * 1e6) / 1e6;
    std::cout << j.dump() << std::endl;
  }
  return 0;
}
