// One headless frame of the factory at its busiest for the shops: all three lines at work, every
// clients queue full (ten a shop, thirty in all), clients walking in and riding away, and the
// autopilot selling and collecting. Reports the median and 99th percentile of a frame, the heap
// allocations per frame (apart for frames that write progress through), and how full the shops
// were while measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "frame_allocations.h"
#include "../tests/autopilot/autopilot_session.h"
#include "clients/client_driver.h"
#include "clients/clients_queue.h"
#include "clients/game_nav_mesh_npc.h"
#include "content/shop_content.h"
#include "platform/core/game_object.h"

namespace {

struct ShopsLoad {
  int queued = 0;   ///< clients standing in (or walking to) a queue
  int clients = 0;  ///< clients out of their pools
  int rides = 0;    ///< drivers on their way out
};

ShopsLoad Measure(Engine::World& world, const std::vector<ClientsQueue*>& queues) {
  ShopsLoad load;
  for (ClientsQueue* q : queues) load.queued += q->CountClientsReadyToBuy();
  std::vector<GameNavMeshNPC*> clients;
  world.FindObjectsOfType(clients);
  load.clients = static_cast<int>(clients.size());
  std::vector<ClientDriver*> drivers;
  world.FindObjectsOfType(drivers);
  load.rides = static_cast<int>(drivers.size());
  return load;
}

}  // namespace

static void BM_ShopsWithFullQueuesFrame(benchmark::State& state) {
  AutopilotSession::Session game("All lines open", 3);
  if (!game.ok) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  // Every line rises and builds; the queues fill while the first products are made.
  game.Play(120.0);
  std::vector<ClientsQueue*> queues;
  game.world->FindObjectsOfType(queues);
  if (queues.size() != 3) {
    state.SkipWithError("the level has not three shops");
    return;
  }
  const int full = static_cast<int>(queues.size()) * Content::kQueueLength;
  for (int i = 0; i < 300 && Measure(*game.world, queues).queued < full; ++i) game.Play(1.0);
  if (Measure(*game.world, queues).queued < full) {
    state.SkipWithError("the queues never filled");
    return;
  }

  std::vector<double> micros;
  micros.reserve(1 << 20);
  AllocationTally tally;
  long samples = 0, queuedSum = 0, clientsSum = 0, ridesSum = 0, ridingSamples = 0;
  for (auto _ : state) {
    MeasuredFrame(tally, micros, [&] { game.Frame(); });
    if (tally.frames % 30 == 0) {  // outside the timed part: how busy the shops are
      state.PauseTiming();
      const ShopsLoad load = Measure(*game.world, queues);
      ++samples;
      queuedSum += load.queued;
      clientsSum += load.clients;
      ridesSum += load.rides;
      ridingSamples += load.rides > 0 ? 1 : 0;
      state.ResumeTiming();
    }
  }
  tally.Report(state);
  if (samples > 0) {
    const auto s = static_cast<double>(samples);
    state.counters["queued_mean"] = static_cast<double>(queuedSum) / s;
    state.counters["clients_mean"] = static_cast<double>(clientsSum) / s;
    state.counters["rides_mean"] = static_cast<double>(ridesSum) / s;
    state.counters["riding_pct"] = 100.0 * static_cast<double>(ridingSamples) / s;
  }
  ReportFrameTimes(state, micros);
  state.SetLabel("three full shops and the autopilot, headless");
}
// A fixed count of frames (100 s of play) per run: each run boots the game and fills the queues.
BENCHMARK(BM_ShopsWithFullQueuesFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);
