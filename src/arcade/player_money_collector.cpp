#include "arcade/player_money_collector.h"

#include <algorithm>

#include "arcade/parabola_mover.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

namespace IdleArcadeFramework::Player {

void PlayerMoneyCollector::Start() {
  _notes.reserve(static_cast<std::size_t>(std::max(0, _notesRoom)));
  {
    // The frames of a whole touch's flights are made now and kept by the frame pool: made
    // and dropped unstarted, they cost nothing more.
    std::vector<Engine::Task> flights(static_cast<std::size_t>(std::max(0, _notesRoom)));
    ParabolaMover mover(GetGameObject(), GetGameObject(), _flyUpFactor, _flyUpDuration);
    for (Engine::Task& flight : flights) flight = mover.MoveToTargetPoint();
  }
  if (_events) return;
  if (auto* services = GameFramework::GameSystems::Services()) _events = services->Resolve<GameFramework::Events>();
}

void PlayerMoneyCollector::TouchMoneyZone(const std::vector<CollectableItem*>& money) {
  if (money.empty()) return;
  if (_events) {
    GameFramework::GameEvents::CollectMoney record;
    record.Count = static_cast<int>(money.size());
    _events->SetEvent<GameFramework::GameEvents::CollectMoney>(record, false);
  }
  // The list may belong to the money zone, which changes as slots empty: work on a copy, in
  // a list kept from touch to touch (a touch from inside this one gets a copy of its own).
  std::vector<Engine::ObjectRef<CollectableItem>> nested;
  std::vector<Engine::ObjectRef<CollectableItem>>& notes = _touching ? nested : _notes;
  const bool outer = !_touching;
  _touching = true;
  notes.assign(money.begin(), money.end());
  Engine::GameObject* target = _takePoint ? _takePoint : GetGameObject();
  for (auto& ref : notes) {
    CollectableItem* note = ref.Get();
    if (!note) continue;
    if (note->Placement && note->Placement->Item() == note) note->Placement->SetItem(nullptr);
    Engine::Tweens::Kill(note->GetTransform());
    Engine::Tweens::Kill(note->GetGameObject());
    note->StartCollect();
    Engine::ObjectRef<PlayerMoneyCollector> self(this);
    ParabolaMover mover(note->GetGameObject(), target, _flyUpFactor, _flyUpDuration);
    Engine::RunTask(mover.MoveToTargetPoint([self, ref] {
      CollectableItem* n = ref.Get();
      if (!n) return;
      const int value = n->Value();
      // The shop may already have laid a new note into the slot: clear it only if still ours.
      if (n->Placement && n->Placement->Item() == n) n->Placement->SetItem(nullptr);
      // Home first, then credited: the save the coins make counts this note once, as coins,
      // not also as a note still out on its way from the pile.
      n->ReturnToPool();
      if (auto* c = self.Get()) c->OnGetMoney.Invoke(value);
    }));
  }
  if (outer) _touching = false;
}

}  // namespace IdleArcadeFramework::Player
