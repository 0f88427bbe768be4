/*
 * One coroutine throws an item each period and starts another that moves it along its arc. The
 * item list grows to kMaxItems and is then reused as a ring.
 */
#include "ui/test_money.h"

#include "arcade/collectable_item.h"
#include "arcade/math_parabola.h"
#include "platform/core/game_object.h"

namespace GameUI {

int TestMoney::ItemsAlive() const {
  int n = 0;
  for (const auto& ref : _items) n += ref ? 1 : 0;
  return n;
}

void TestMoney::Start() {
  _items.reserve(kMaxItems);
  StartRoutine(Spray());
}

Engine::Task TestMoney::Spray() {
  while (true) {
    co_await Engine::WaitSeconds(kPeriod);
    // Skips only this turn, so throwing begins once the fields are set; the wait above keeps the
    // loop from spinning.
    if (!_itemTemplate || !_from || !_to) continue;
    Engine::GameObject* item = nullptr;
    if (static_cast<int>(_items.size()) < kMaxItems) {
      item = Engine::World::Current().Instantiate(_itemTemplate, _from->Position(), glm::quat(1, 0, 0, 0));
      if (item) _items.push_back(item);
    } else {
      // Full: the oldest is thrown again (or replaced when something took it away).
      Engine::ObjectRef<Engine::GameObject>& slot = _items[_next];
      // Wraps from 39 to 0. A slot comes round after about 40 × 0.1 = 4 s, long after its 0.5 s
      // flight.
      _next = (_next + 1) % kMaxItems;
      if (!slot) slot = Engine::World::Current().Instantiate(_itemTemplate, _from->Position(), glm::quat(1, 0, 0, 0));
      item = slot.Get();
    }
    if (!item) continue;
    item->SetActive(true);
    item->GetTransform().SetPosition(_from->Position());
    if (auto* money = item->GetComponent<IdleArcadeFramework::CollectableItem>()) money->StartCollect();
    ++_thrown;
    StartRoutine(Throw(item, _from->Position(), _to->Position()));
  }
}

Engine::Task TestMoney::Throw(Engine::ObjectRef<Engine::GameObject> item, glm::vec3 from, glm::vec3 to) {
  for (float t = 0; t < 1.0f; t += Engine::Time::Delta() / kFlight) {
    // The item may vanish between frames, so it is checked after each resume.
    if (!item) co_return;
    item->GetTransform().SetPosition(IdleArcadeFramework::MathParabola::Parabola(from, to, kArcHeight, t));
    co_await Engine::NextFrame();
  }
  // The loop ends at t >= 1 without drawing that point, so the item is put exactly on the target.
  if (item) item->GetTransform().SetPosition(to);
}

}  // namespace GameUI
