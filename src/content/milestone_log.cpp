/*
 * Writes a line of text with the game time for each line purchase and each finished stage, and
 * remembers which stages have an open line. The constructor subscribes to both events and the
 * destructor unsubscribes. ReadOpenLines picks up lines that are already active, and later
 * purchases set the same flags, which LineOpen answers from.
 */
#include "content/milestone_log.h"

#include <cmath>
#include <cstdio>

#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "lines/assembly_line_definition.h"
#include "persistence/game_stages_data.h"
#include "platform/core/world.h"

namespace Content {

namespace {
// Keeps the index within 0 to 3. A negative value turns into a huge unsigned one and so also lands
// in slot 0.
std::size_t Slot(GameStagesType stage) {
  const auto i = static_cast<std::size_t>(stage);
  return i < 4 ? i : 0;
}
}  // namespace

// The stream is held by reference and must outlive the log. Without an event service nothing is
// subscribed, but ReadOpenLines still works.
MilestoneLog::MilestoneLog(std::ostream& out, std::function<double()> clock) : _out(out), _clock(std::move(clock)) {
  GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services();
  _events = services ? services->Resolve<GameFramework::Events>() : nullptr;
  if (!_events) return;
  _events->Subscribe<GameFramework::GameEvents::AssembleLineBuy>(this, &MilestoneLog::AssembleLineBuy);
  _events->Subscribe<GameFramework::GameEvents::StageProgressDone>(this, &MilestoneLog::StageProgressDone);
}

// Uses the same receiver and method pairs as the constructor, so no handler stays bound to a
// destroyed log.
MilestoneLog::~MilestoneLog() {
  if (!_events) return;
  _events->Unsubscribe<GameFramework::GameEvents::AssembleLineBuy>(this, &MilestoneLog::AssembleLineBuy);
  _events->Unsubscribe<GameFramework::GameEvents::StageProgressDone>(this, &MilestoneLog::StageProgressDone);
}

// Sets flags without writing anything, since these lines were not bought just now. Lines that
// become active after this call are noticed through the purchase event.
void MilestoneLog::ReadOpenLines() {
  Engine::World* world = Engine::World::CurrentOrNull();
  Factory* factory = world ? world->FindObjectOfType<Factory>(true) : nullptr;
  if (!factory) return;
  for (int i = 0; i < factory->LineCount(); ++i) {
    AssemblyLine* line = factory->Line(i);
    if (!line || !line->IsActive()) continue;
    if (const Gameplay::AssemblyLineDefinition* def = Gameplay::FindAssemblyLineDefinition(line->KeyName()))
      _open[Slot(def->stage)] = true;
  }
}

// The unknown stage is ruled out first, because Slot would still give it one of the flags.
bool MilestoneLog::LineOpen(GameStagesType stage) const { return stage != GameStagesType::unknown && _open[Slot(stage)]; }

std::string MilestoneLog::FormatGameTime(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  // A tiny tolerance: 480 s summed from 1/60 s frames must read 8:00, not 7:59.
  const long long whole = static_cast<long long>(std::floor(seconds + 1e-6));
  char text[32];
  // Minutes are not wrapped into hours: 75.4 s reads 1:15 and 3725 s reads 62:05.
  std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

const char* MilestoneLog::StageWord(GameStagesType stage) {
  switch (stage) {
    case GameStagesType::bicycle: return "bicycle";
    case GameStagesType::motorcycle: return "motorcycle";
    case GameStagesType::oldCar: return "old-car";
    case GameStagesType::unknown: break;
  }
  return "unknown";
}

void MilestoneLog::AssembleLineBuy(const GameFramework::EventPtr& e) {
  const auto* buy = GameFramework::As<GameFramework::GameEvents::AssembleLineBuy>(e);
  if (!buy) return;
  const Gameplay::AssemblyLineDefinition* def = Gameplay::FindAssemblyLineDefinition(buy->KeyName);
  // A key without a definition has no stage, so the purchase is logged under its raw name and no
  // flag is set.
  if (!def) {
    Write("line '" + buy->KeyName + "' bought");
    return;
  }
  _open[Slot(def->stage)] = true;
  Write(std::string(StageWord(def->stage)) + " line bought");
}

void MilestoneLog::StageProgressDone(const GameFramework::EventPtr& e) {
  const auto* done = GameFramework::As<GameFramework::GameEvents::StageProgressDone>(e);
  if (!done || !done->Data) return;
  Write(std::string(StageWord(done->Data->StageType)) + " stage done");
}

void MilestoneLog::Write(const std::string& what) {
  // An empty clock reads as 0:00. std::endl flushes, so each milestone reaches the output at once.
  _out << what << " at " << FormatGameTime(_clock ? _clock() : 0.0) << " game time" << std::endl;
}

}  // namespace Content
