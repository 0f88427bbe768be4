/*
 * Keeps paint as a bare count, raising the item signal before each change and the new count after
 * it.
 */
#include "factory/paint_receiver.h"

using IdleArcadeFramework::PortableItem;

PaintReceiver::PaintReceiver() { BalanceField(Gameplay::Balance::BalanceFieldNames::Capacity, _maxLoadCapacity); }

void PaintReceiver::Start() {
  BalanceBoundComponent::Start();
  _onUpdateItems.Invoke(0);
}

void PaintReceiver::Loaded(PortableItem* item) {
  if (item) item->ReturnToPool();
  OnReceiveItem.Invoke(item);
  ++_loadedCount;
  _onUpdateItems.Invoke(_loadedCount);
}

PortableItem* PaintReceiver::GetItem(bool) {
  // An empty tank raises no signal, so listeners never see a unit used that was not there.
  if (_loadedCount <= 0) return nullptr;
  OnGiveOutItem.Invoke(nullptr);
  --_loadedCount;
  _onUpdateItems.Invoke(_loadedCount);
  return nullptr;
}
