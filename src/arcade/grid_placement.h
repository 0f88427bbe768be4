#pragma once
// A fixed lattice of item slots in world space. Producers take the first free slot, takers
// the last occupied one, so a pile grows bottom layer first and shrinks from the top.
#include <algorithm>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "arcade/collectable_item.h"
#include "arcade/item_place.h"
#include "arcade/portable_item.h"
#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/tasks/task.h"

namespace IdleArcadeFramework {

template <class T>
class GridPlacement : public Engine::Component {
 public:
  using Place = ItemPlace<T>;

  glm::vec3 _size{4, 4, 1};                           ///< slots along x (columns), y (layers), z (rows); whole numbers
  glm::vec3 _step{1, 1, 1};                           ///< world units between neighbouring slots
  Engine::Transform* _startPosition = nullptr;       ///< slot (0, 0, 0) and the grid's rotation; own object when unset

  /// Builds the slots once; later calls keep the slots already built.
  void Initialize() {
    if (_built) return;
    BuildPlaces();
  }
  bool IsBuilt() const { return _built; }

  Place* GetFreePlace() const {
    for (auto& p : _places)
      if (p->IsEmpty()) return p.get();
    return nullptr;
  }
  Place* GetLastNonEmptyPlace() const {
    for (auto it = _places.rbegin(); it != _places.rend(); ++it)
      if (!(*it)->IsEmpty()) return it->get();
    return nullptr;
  }
  int CountReadyItems() const {
    int n = 0;
    for (auto& p : _places) n += p->IsEmpty() ? 0 : 1;
    return n;
  }
  int PlacesCount() const { return static_cast<int>(_places.size()); }
  Place* PlaceAt(int index) const {
    return index >= 0 && index < PlacesCount() ? _places[static_cast<std::size_t>(index)].get() : nullptr;
  }
  int IndexOf(const Place* place) const {
    for (std::size_t i = 0; i < _places.size(); ++i)
      if (_places[i].get() == place) return static_cast<int>(i);
    return -1;
  }

  glm::quat Rotation() const { return _startPosition ? _startPosition->Rotation() : GetTransform().Rotation(); }

  /// Slot at column x, layer y, row z; nullptr outside the lattice (callers should not ask).
  Place* GetPlacement(int x, int y, int z) const {
    const int w = static_cast<int>(_size.x);
    const int l = static_cast<int>(_size.x * _size.z);
    if (x < 0 || y < 0 || z < 0 || x >= w || z >= static_cast<int>(_size.z) || y >= static_cast<int>(_size.y))
      return nullptr;
    return PlaceAt(x + z * w + y * l);
  }

  /// Slots of the box [from, to) of the lattice, layers outermost, columns innermost.
  std::vector<Place*> GetPlacementsInRange(glm::ivec3 from, glm::ivec3 to) const {
    std::vector<Place*> out;
    for (int y = from.y; y < to.y; ++y)
      for (int z = from.z; z < to.z; ++z)
        for (int x = from.x; x < to.x; ++x)
          if (Place* p = GetPlacement(x, y, z)) out.push_back(p);
    return out;
  }

  /// Completes at once when a slot is free; otherwise on the first frame after a slot was emptied.
  Engine::Task WaitEmptyPlace() {
    if (GetFreePlace()) {
      _placePresent = true;
      co_return;
    }
    _placePresent = false;
    while (true) {
      co_await Engine::NextFrame();
      if (_placePresent) break;
    }
    _placePresent = true;
  }

  void ReleasePlace(Place*) { _placePresent = true; }
  void ItemGetFromPlace(Place* place) { ReleasePlace(place); }
  bool PlacePresent() const { return _placePresent; }

 protected:
  void BuildPlaces() {
    _places.clear();
    _places.reserve(static_cast<std::size_t>(std::max(0.0f, _size.x * _size.y * _size.z)));
    const glm::vec3 s = _startPosition ? _startPosition->Position() : GetTransform().Position();
    float y = s.y;
    for (int iy = 0; static_cast<float>(iy) < _size.y; ++iy) {
      float z = s.z;
      for (int iz = 0; static_cast<float>(iz) < _size.z; ++iz) {
        float x = s.x;
        for (int ix = 0; static_cast<float>(ix) < _size.x; ++ix) {
          auto place = std::make_unique<Place>();
          place->SetPosition(glm::vec3(x, y, z));
          place->OnItemClear.Add([this](Place* p) { ItemGetFromPlace(p); }, this);
          _places.push_back(std::move(place));
          x = x + _step.x;
        }
        z = z + _step.z;
      }
      y = y + _step.y;
    }
    // Laid items become children of the pile: room for all of them now, none made in play.
    GetTransform().ReserveChildren(GetTransform().ChildCount() + PlacesCount());
    _built = true;
  }

 private:
  std::vector<std::unique_ptr<Place>> _places;
  bool _placePresent = true;
  bool _built = false;
};

class GridPlacementPortableItems : public GridPlacement<PortableItem> {};
class GridPlacementCollectableItems : public GridPlacement<CollectableItem> {};

}  // namespace IdleArcadeFramework
