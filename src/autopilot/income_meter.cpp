/*
 * Keeps a ring of snapshots of the lines' product counts and works out income from the difference
 * between two of them. Tick writes one row of _built and its time into the next slot, overwriting
 * the oldest once the ring is full. LineIncome picks its two samples by time, since slot order
 * stops matching age after the wrap.
 */
#include "autopilot/income_meter.h"

#include <algorithm>

#include "autopilot/game_records.h"
#include "lines/assembly_line_definition.h"
#include "persistence/game_data_base.h"
#include "persistence/game_stages_data.h"

namespace Autopilot {

// A full ring of 32 samples at least 4 seconds apart spans 124 seconds or more, enough for the
// default 120-second window.
IncomeMeter::IncomeMeter(float window, float minWindow)
    : _window(window),
      _minWindow(minWindow),
      _lines(Gameplay::AssemblyLineDefinitions().size()),
      _time(kSamples, -1.0),
      _built(kSamples * _lines, 0) {}

void IncomeMeter::Reset() {
  std::fill(_time.begin(), _time.end(), -1.0);
  std::fill(_built.begin(), _built.end(), 0);
  _next = 0;
  _nextTime = 0;
}

void IncomeMeter::Tick(double now) {
  if (now < _nextTime) return;
  _nextTime = now + kSamplePeriod;
  // Without records the slot is not used up, and the next try comes a sample period later.
  GameFramework::GameDataBase* db = Records::DataBase();
  if (!db) return;
  const std::size_t s = _next;
  _next = (_next + 1) % kSamples;
  _time[s] = now;
  const auto lines = Gameplay::AssemblyLineDefinitions();
  for (std::size_t i = 0; i < _lines; ++i) {
    const GameStageData* d = db->StagesData().GetStageData(lines[i].stage);
    _built[s * _lines + i] = d ? d->ProductCount : 0;
  }
}

float IncomeMeter::LineIncome(int line) const {
  if (line < 0 || static_cast<std::size_t>(line) >= _lines) return -1;
  int latest = -1, oldest = -1;
  for (std::size_t s = 0; s < kSamples; ++s) {
    if (_time[s] < 0) continue;
    if (latest < 0 || _time[s] > _time[static_cast<std::size_t>(latest)]) latest = static_cast<int>(s);
  }
  if (latest < 0) return -1;
  const double latestTime = _time[static_cast<std::size_t>(latest)];
  for (std::size_t s = 0; s < kSamples; ++s) {
    // The small tolerance keeps a sample exactly one window old from being lost to rounding.
    if (_time[s] < 0 || latestTime - _time[s] > _window + 1e-6) continue;
    if (oldest < 0 || _time[s] < _time[static_cast<std::size_t>(oldest)]) oldest = static_cast<int>(s);
  }
  const double span = latestTime - _time[static_cast<std::size_t>(oldest)];
  if (span < _minWindow) return -1;
  const Gameplay::Balance::GameBalance* economy = Records::Economy();
  const auto& def = Gameplay::AssemblyLineDefinitions()[static_cast<std::size_t>(line)];
  const int price = economy && def.productCost ? def.productCost(*economy) : 0;
  const auto at = [&](int sample) { return _built[static_cast<std::size_t>(sample) * _lines + static_cast<std::size_t>(line)]; };
  const int built = at(latest) - at(oldest);
  // 12 products at 50 coins over 120 seconds give 5 coins per second; a count that fell gives 0,
  // not the -1 of an unmeasured line.
  return static_cast<float>(std::max(0, built) * price / span);
}

bool IncomeMeter::AnyMeasured() const {
  bool measured = false;
  for (int line = 0; line < Lines(); ++line) measured = measured || LineIncome(line) >= 0;
  return measured;
}

}  // namespace Autopilot
