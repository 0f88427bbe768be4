#include "factory/simple_parts_receiver.h"

#include <algorithm>

#include "platform/core/game_object.h"

using IdleArcadeFramework::PortableItem;

SimplePartsReceiver::SimplePartsReceiver() {
  BalanceField(Gameplay::Balance::BalanceFieldNames::Capacity, _maxLoadCapacity);
}

namespace {
/// The most parts a bunker can be upgraded to hold (the range of the balance field "Capacity").
constexpr std::size_t kMostParts = 100;
}  // namespace

void SimplePartsReceiver::Awake() {
  // Room for the largest capacity an upgrade can give: a bunker upgraded in play then takes
  // its parts without growing its list.
  _parts.reserve(std::max<std::size_t>(kMostParts, static_cast<std::size_t>(std::max(MaxLoadCapacity(), 0))));
  // Kept in the anchor's parent space: the bunker usually wakes while its line is still flat at
  // the start of its rise, and the pile must rise with the line.
  _startLoadPosition = PortableItemsReceiver::GetLoadAnchor()->GetTransform().LocalPosition();
}

void SimplePartsReceiver::Start() {
  BalanceBoundComponent::Start();
  // A stored capacity beyond the usual range grows the list once here rather than while parts arrive.
  _parts.reserve(static_cast<std::size_t>(std::max(MaxLoadCapacity(), 0)));
  _onUpdateItems.Invoke(_loadCount);
}

void SimplePartsReceiver::MoveAnchor() {
  Engine::Transform& anchor = PortableItemsReceiver::GetLoadAnchor()->GetTransform();
  const int visible = std::clamp(_loadCount, 0, std::max(_maxLoadCountVisible, 0));
  const glm::vec3 up = anchor.LocalRotation() * glm::vec3(0, 1, 0);
  anchor.SetLocalPosition(_startLoadPosition + up * (_partWidth * static_cast<float>(visible)));
}

Engine::GameObject* SimplePartsReceiver::GetLoadAnchor() {
  ++_loadCount;
  MoveAnchor();
  _onUpdateItems.Invoke(_loadCount);
  return PortableItemsReceiver::GetLoadAnchor();
}

void SimplePartsReceiver::Loaded(PortableItem* item) {
  if (!item) return;
  if (_maxLoadCapacity > static_cast<float>(_parts.size())) {
    _parts.push_back(item);
    return;
  }
  // No room (two carriers filled it at once): the part goes back to its pool and its
  // announced place is given up, so the count and the pile stay true.
  item->ReturnToPool();
  if (_loadCount > 0) --_loadCount;
  MoveAnchor();
  _onUpdateItems.Invoke(_loadCount);
}

std::int32_t SimplePartsReceiver::GetCapacity() { return MaxLoadCapacity() - static_cast<std::int32_t>(_parts.size()); }

PortableItem* SimplePartsReceiver::GetItem(bool isDeleteItem) {
  if (_parts.empty()) return nullptr;
  PortableItem* part = _parts.back();
  _parts.pop_back();
  if (isDeleteItem) part->ReturnToPool();
  if (_loadCount > 0) --_loadCount;
  _onUpdateItems.Invoke(_loadCount);
  MoveAnchor();
  return part;
}
