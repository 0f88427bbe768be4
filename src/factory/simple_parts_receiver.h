#pragma once
// A machine's parts bunker: parts fly in one by one, each landing a little higher up to a
// visible pile of four; the machine takes the most recent one out (last in, first out).
#include <vector>

#include <glm/vec3.hpp>

#include "arcade/portable_items_receiver.h"
#include "factory/machine_interfaces.h"

class SimplePartsReceiver : public IdleArcadeFramework::PortableItemsReceiver,
                            public Gameplay::Balance::IBalancePrefix,
                            public IMachineBunker {
 public:
  SimplePartsReceiver();

  Gameplay::Balance::BalanceFieldPrefix _prefix = Gameplay::Balance::BalanceFieldPrefix::none;  ///< designer data
  float _maxLoadCapacity = 5;     ///< parts; the balance field "Capacity" of `_prefix` [Limit: >= 0]
  float _partWidth = 0.35f;       ///< metres the landing point rises per part
  int _maxLoadCountVisible = 4;   ///< parts beyond this count land at the same height

  Gameplay::Balance::BalanceFieldPrefix Prefix() const override { return _prefix; }
  int MaxLoadCapacity() const override { return static_cast<int>(_maxLoadCapacity); }
  /// Parts announced (landing point handed out) minus parts taken.
  int LoadedCount() const override { return _loadCount; }
  Engine::Signal<int>& OnUpdateItems() override { return _onUpdateItems; }

  /// The landing point of the next part; reserves its place.
  Engine::GameObject* GetLoadAnchor() override;
  void Loaded(IdleArcadeFramework::PortableItem* item) override;
  std::int32_t GetCapacity() override;
  IdleArcadeFramework::PortableItem* GetItem(bool isDeleteItem) override;
  std::int32_t ItemsCount() override { return static_cast<std::int32_t>(_parts.size()); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void MoveAnchor();

  std::vector<IdleArcadeFramework::PortableItem*> _parts;  ///< in arrival order
  int _loadCount = 0;
  glm::vec3 _startLoadPosition{0.0f};  ///< the anchor's place when the bunker woke, in its parent's space
  Engine::Signal<int> _onUpdateItems;
};
