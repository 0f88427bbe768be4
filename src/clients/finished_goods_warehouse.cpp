/*
 * Lays out a row of parking slots and tracks which product holds each one. TakeProduct has the
 * product's mover reserve a slot and travel; on arrival the mover's callback reaches
 * ShopParkPoint::RegisterProduct, whose OnNewItem signal leads to AddNewItem, where the
 * reservation becomes an occupied slot. ParkRestored enters AddNewItem directly, since a restored
 * product has no journey. Movers keep raw pointers into the slot list between reservation and
 * arrival, so the list must not be rebuilt or resized after BuildSlots.
 */
#include "clients/finished_goods_warehouse.h"

#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "clients/product_warehouse_mover.h"
#include "clients/npc_spline_mover.h"
#include "factory/assembly_product.h"
#include "factory/product_look.h"
#include "platform/core/game_object.h"

void ShopParkPoint::RegisterProduct(WarehoucePlacementSlot* slot, AssemblyProduct* product) {
  if (!product) return;
  if (auto* mover = product->GetComponent<ICanMove>()) {
    OnNewItem.Invoke(slot, product, mover);
  } else {
    product->ReturnToPool();
  }
}

void FinishedGoodsWarehouse::Awake() { BuildSlots(); }

void FinishedGoodsWarehouse::OnDestroy() { _links.RemoveAll(); }

void FinishedGoodsWarehouse::BuildSlots() {
  if (_built) return;
  // Set before anything else, so a listener of the signal raised below that calls back in here
  // returns at once. A second build would also wipe reservations and subscribe twice.
  _built = true;
  if (_placementsCount < 1) {
    std::fprintf(stderr, "FinishedGoodsWarehouse %s: %d parking slots asked, using 1\n", GetGameObject()->Name().c_str(),
                 _placementsCount);
    // At least one slot keeps the division below valid and lets GetEmptyPlacementSlot return
    // back() safely.
    _placementsCount = 1;
  }
  const glm::vec3 start = FromPosition();
  const glm::vec3 forward = _parkStartPosition ? _parkStartPosition->GetTransform().Forward() : GetTransform().Forward();
  // The step divides by the slot count, not count - 1: the last slot stops one step short of
  // the end marker.
  const float step = glm::distance(start, EndPosition()) / static_cast<float>(_placementsCount);
  _placementSlots.assign(static_cast<std::size_t>(_placementsCount), WarehoucePlacementSlot{});
  for (int i = 0; i < _placementsCount; ++i) {
    WarehoucePlacementSlot& slot = _placementSlots[static_cast<std::size_t>(i)];
    // The end marker gives only the row's length; its direction comes from the start's forward.
    // With 10 slots over 20 units the step is 2, so the slots stand at 0, 2, up to 18.
    slot.Position = start + static_cast<float>(i) * step * forward;
    // A row of one slot has no "along": it stands at 0.
    const float x = _placementsCount > 1 ? static_cast<float>(i) / static_cast<float>(_placementsCount - 1) : 0.0f;
    slot.NormalizedPosition = glm::vec3(x, 0.0f, 0.0f);
  }
  _overflowProducts.clear();
  _overflowProducts.reserve(static_cast<std::size_t>(_placementsCount));
  if (_parkPoint)
    _links.Add(_parkPoint->OnNewItem, [this](WarehoucePlacementSlot* s, AssemblyProduct* p, ICanMove* m) { AddNewItem(s, p, m); },
               this);
  _onParkSlotsChange.Invoke(_placementsCount);
}

glm::vec3 FinishedGoodsWarehouse::FromPosition() const {
  return _parkStartPosition ? _parkStartPosition->GetTransform().Position() : GetTransform().Position();
}

glm::vec3 FinishedGoodsWarehouse::EndPosition() const {
  return _parkEndPosition ? _parkEndPosition->GetTransform().Position() : FromPosition();
}

int FinishedGoodsWarehouse::FreeCountPlaces() const {
  // Before the build the list is empty and would count as a full row, making IsReady false.
  if (!_built) return _placementsCount;
  int free = 0;
  // Reserved slots are not free: of 10 slots with 3 parked and 1 product on its way, 6 remain.
  for (const WarehoucePlacementSlot& s : _placementSlots) free += s.IsFree() ? 1 : 0;
  return free;
}

bool FinishedGoodsWarehouse::IsHaveProduct() const {
  for (const WarehoucePlacementSlot& s : _placementSlots)
    if (s.Product && !s.IsReserved && !s.IsReservedByClient) return true;
  return false;
}

WarehoucePlacementSlot* FinishedGoodsWarehouse::GetEmptyPlacementSlot() {
  BuildSlots();
  for (WarehoucePlacementSlot& s : _placementSlots)
    if (s.IsFree()) {
      // Reserving here, before the product moves, keeps the next caller from getting the same
      // slot.
      s.IsReserved = true;
      return &s;
    }
  return &_placementSlots.back();
}

WarehoucePlacementSlot* FinishedGoodsWarehouse::GetEmptySlot() {
  for (auto it = _placementSlots.rbegin(); it != _placementSlots.rend(); ++it)
    if (it->IsSellable()) return &*it;
  return nullptr;
}

bool FinishedGoodsWarehouse::TakeProduct(AssemblyProduct* product, Engine::SplinePath* productPath) {
  if (!product || !IsReady()) return false;
  ICanMove* mover = product->GetComponent<ICanMove>();
  if (!mover) {
    // Added once per pooled product, the first time it leaves the line.
    if (!product->GetComponent<NPCSplineMover>()) product->GetGameObject()->AddComponent<NPCSplineMover>();
    mover = product->GetGameObject()->AddComponent<ProductWarehouseMover>();
  }
  if (auto* onPath = dynamic_cast<ISplineMoveSupport*>(mover); onPath && productPath) onPath->SetSpline(productPath);
  // Must precede Move: it picks and reserves the slot, and Move may park the product at once,
  // running the callback before it returns.
  mover->SetTargetPosition(this);
  Engine::ObjectRef<AssemblyProduct> ref(product);
  // The callback can run many frames later, so it holds an ObjectRef instead of a raw pointer;
  // RegisterProduct ignores a null product.
  mover->Move([ref](WarehoucePlacementSlot* slot, ShopParkPoint* park) {
    if (park) park->RegisterProduct(slot, ref.Get());
  });
  return true;
}

void FinishedGoodsWarehouse::AddNewItem(WarehoucePlacementSlot* slot, AssemblyProduct* product, ICanMove* mover) {
  if (!product || !slot) return;
  if (mover) mover->OnPosition();
  // Possible when GetEmptyPlacementSlot found nothing free and handed out the last slot.
  if (slot->Product) {
    _overflowProducts.push_back(product);
    product->GetGameObject()->SetActive(false);
  } else {
    slot->Product = product;
    slot->IsReserved = false;
  }
  _onAddNewItem.Invoke(product);
  _onParkSlotsChange.Invoke(FreeCountPlaces());
}

void FinishedGoodsWarehouse::UpdateSlots() { _onParkSlotsChange.Invoke(FreeCountPlaces()); }

void FinishedGoodsWarehouse::SaveParked(std::vector<LineParkedProductModel>& out) const {
  out.reserve(out.size() + _placementSlots.size());  // every place taken: a fuller row saves into it
  for (std::size_t i = 0; i < _placementSlots.size(); ++i) {
    const WarehoucePlacementSlot& slot = _placementSlots[i];
    AssemblyProduct* product = slot.Product.Get();
    // Products still travelling are not in a slot's Product yet, so they are not written either.
    if (!product || slot.IsReservedByClient) continue;
    LineParkedProductModel m;
    m.Slot = static_cast<int>(i);
    if (auto* look = product->GetComponent<ProductLook>()) m.Color = look->PaintColor();
    const glm::vec3 f = product->GetTransform().Forward();
    // Yaw is measured from +z towards +x: a forward of (1, 0, 0) gives 90 degrees. ParkRestored
    // turns it back into a rotation about y.
    m.Yaw = glm::degrees(std::atan2(f.x, f.z));
    out.push_back(m);
  }
}

bool FinishedGoodsWarehouse::ParkRestored(int slot, AssemblyProduct* product, float yawDegrees) {
  BuildSlots();
  if (!product || slot < 0 || slot >= static_cast<int>(_placementSlots.size())) return false;
  WarehoucePlacementSlot& s = _placementSlots[static_cast<std::size_t>(slot)];
  if (!s.IsFree()) return false;
  // A saved yaw that is NaN or infinite becomes 0, so it never reaches the transform.
  const float yaw = std::isfinite(yawDegrees) ? glm::radians(yawDegrees) : 0.0f;
  product->GetTransform().SetPositionAndRotation(s.Position, glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
  AddNewItem(&s, product, nullptr);
  return true;
}
