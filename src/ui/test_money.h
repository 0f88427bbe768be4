#pragma once
// A developer's toy for trying the money effects: from the moment it starts it throws a money
// item from `_from` to `_to` every 0.1 s, along an arc 1.5 units high in 0.5 s, and starts the
// item's collect behaviour. Not placed in the game's scenes. It keeps at most kMaxItems items
// alive, throwing the oldest again once that many lie about, so that running for ever does not
// fill the memory.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/tasks/task.h"

namespace IdleArcadeFramework {
class CollectableItem;
}

namespace GameUI {

class TestMoney : public Engine::Component {
 public:
  static constexpr int kMaxItems = 40;
  static constexpr float kPeriod = 0.1f;      ///< seconds between two throws
  static constexpr float kArcHeight = 1.5f;   ///< world units above the straight line
  static constexpr float kFlight = 0.5f;      ///< seconds of a throw

  Engine::Prefab _itemTemplate;               ///< a money item (a collectable item)
  Engine::Transform* _from = nullptr;
  Engine::Transform* _to = nullptr;

  int Thrown() const { return _thrown; }
  int ItemsAlive() const;

 protected:
  void Start() override;

 private:
  Engine::Task Spray();
  Engine::Task Throw(Engine::ObjectRef<Engine::GameObject> item, glm::vec3 from, glm::vec3 to);
  std::vector<Engine::ObjectRef<Engine::GameObject>> _items;
  int _next = 0;
  int _thrown = 0;
};

}  // namespace GameUI
