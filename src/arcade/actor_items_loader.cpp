#include "arcade/actor_items_loader.h"

#include <algorithm>

#include "arcade/move_parabola.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

namespace IdleArcadeFramework {

void ActorItemsLoader::Awake() {
  if (!_loadItemsStartPoint) _loadItemsStartPoint = &GetTransform();
  Engine::GameObject* point = Engine::GameObject::Create("ItemLoadPoint");
  point->GetTransform().SetPositionAndRotation(_loadItemsStartPoint->Position(), _loadItemsStartPoint->Rotation());
  point->GetTransform().SetParent(_loadItemsStartPoint, true);
  point->GetTransform().SetLocalPosition(glm::vec3(0.0f));
  _loadPoint = &point->GetTransform();
  _itemsEjector = GetComponent<IItemsEjector>();
  // Room for the largest stack an upgrade can give (the range of the balance field "Capacity",
  // up to 100 items) and a few in flight: an upgraded back never grows the list in play.
  _loadedItems.reserve(std::max<std::size_t>(100, static_cast<std::size_t>(std::max(0.0f, _loadMaxCount))) + 4);
  // The stacked items are children of the start point, beside what it holds already.
  _loadItemsStartPoint->ReserveChildren(_loadItemsStartPoint->ChildCount() + static_cast<int>(_loadedItems.capacity()));
  _onLoaded.Add([this] { StackPulse(); }, this);
  _onUnloaded.Add([this] { StackPulse(); }, this);
}

void ActorItemsLoader::OnDestroy() {
  _onLoaded.RemoveKey(this);
  _onUnloaded.RemoveKey(this);
}

bool ActorItemsLoader::CanLoad(GameItemsType) const {
  return static_cast<float>(_loadedItems.size()) < _loadMaxCount;
}

bool ActorItemsLoader::HasLanded(const PortableItem* item) const {
  return item && _loadItemsStartPoint && item->GetTransform().Parent() == _loadItemsStartPoint;
}

void ActorItemsLoader::LoadItem(PortableItem* item) {
  if (!item || !_loadPoint) return;
  if (!(static_cast<float>(_loadedItems.size()) < _loadMaxCount)) return;
  if (std::find(_loadedItems.begin(), _loadedItems.end(), item) != _loadedItems.end()) return;
  _loadedItems.push_back(item);
  MoveParabola* mover = MoveParabola::Of(item->GetGameObject());
  mover->UpFactor = _loadUpFactor;
  mover->Duration = _loadDuration;
  Engine::ObjectRef<ActorItemsLoader> self(this);
  Engine::ObjectRef<PortableItem> landing(item);
  mover->Move(item->GetGameObject(), _loadPoint->GetGameObject(), [self, landing] {
    ActorItemsLoader* loader = self.Get();
    PortableItem* it = landing.Get();
    if (!loader || !it || !loader->_loadPoint) return;
    // Taken or dropped while flying: it is no longer ours to stack.
    if (std::find(loader->_loadedItems.begin(), loader->_loadedItems.end(), it) == loader->_loadedItems.end()) return;
    it->GetTransform().SetParent(loader->_loadItemsStartPoint, true);
    loader->_loadPoint->SetLocalPosition(loader->_loadPoint->LocalPosition() + glm::vec3(0, it->Height(), 0));
    loader->_onLoaded.Invoke();
  });
}

void ActorItemsLoader::StackPulse() {
  if (!_loadItemsStartPoint) return;
  Engine::Tweens::Kill(*_loadItemsStartPoint);
  _loadItemsStartPoint->SetLocalScale(glm::vec3(1.0f));
  Engine::Tweens::Scale(*_loadItemsStartPoint, glm::vec3(_loadItemScaleFXFactor), _loadItemScaleFXDuration)
      .SetLoops(2, Engine::LoopType::Yoyo);
}

PortableItem* ActorItemsLoader::GetItem(GameItemsType type) {
  if (_loadedItems.empty()) return nullptr;
  int found = -1;
  for (int i = static_cast<int>(_loadedItems.size()) - 1; i >= 0; --i)
    if (_loadedItems[static_cast<std::size_t>(i)]->ItemType() == type) {
      found = i;
      break;
    }
  if (found < 0) return nullptr;
  PortableItem* item = _loadedItems[static_cast<std::size_t>(found)];
  const bool landed = HasLanded(item);
  const float h = item->Height();
  for (std::size_t i = static_cast<std::size_t>(found) + 1; i < _loadedItems.size(); ++i) {
    PortableItem* above = _loadedItems[i];
    // Items still flying are placed by their flight; only stacked ones close the gap.
    if (landed && HasLanded(above))
      above->GetTransform().SetLocalPosition(above->GetTransform().LocalPosition() - glm::vec3(0, h, 0));
  }
  _loadedItems.erase(_loadedItems.begin() + found);
  if (_loadedItems.empty()) _onUnloadedAll.Invoke();
  _onUnloaded.Invoke();
  // Only a landed item raised the load point; one taken in flight leaves it where it is.
  if (landed && _loadPoint) _loadPoint->SetLocalPosition(_loadPoint->LocalPosition() - glm::vec3(0, h, 0));
  return item;
}

bool ActorItemsLoader::HasItemsType(GameItemsType type) const {
  for (auto* i : _loadedItems)
    if (i->ItemType() == type) return true;
  return false;
}

void ActorItemsLoader::DropAllItems() {
  if (_itemsEjector) {
    Engine::ObjectRef<ActorItemsLoader> self(this);
    _itemsEjector->Eject(_loadedItems, [self] {
      if (auto* l = self.Get()) l->_onUnloadedAll.Invoke();
    });
  } else {
    for (auto* item : _loadedItems) item->ReturnToPool();
  }
  _loadedItems.clear();
  if (_loadPoint) _loadPoint->SetLocalPosition(glm::vec3(0.0f));
  _onUnloadedAll.Invoke();
}

}  // namespace IdleArcadeFramework
