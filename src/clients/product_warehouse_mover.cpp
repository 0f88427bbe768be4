#include "clients/product_warehouse_mover.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "arcade/engine_links.h"
#include "clients/npc_spline_mover.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/spline/spline_path.h"

#include <glm/gtc/quaternion.hpp>

// --- along the product path -----------------------------------------------------------

void ProductWarehouseMover::SetTargetPosition(IWarehousePlacements* placements) {
  _placements = placements;
  _placementSlot = placements ? placements->GetEmptyPlacementSlot() : nullptr;
  if (_placementSlot) _targetPosition = _placementSlot->Position;
  _mover = GetComponent<NPCSplineMover>();
}

void ProductWarehouseMover::Move(OnPositionCallback onPosition) {
  if (_inMove) return;
  _onPosition = std::move(onPosition);
  _inMove = true;
  if (!_mover || !_spline || _spline->PointCount() < kPathPoints) {
    // Nothing to travel on: park at once rather than leave the slot reserved for ever.
    std::fprintf(stderr, "ProductWarehouseMover %s: no path walker or a path of fewer than %d points; parked at once\n",
                 GetGameObject()->Name().c_str(), kPathPoints);
    Arrive(_placements ? _placements->ParkPoint() : nullptr);
    return;
  }
  _mover->SetSpeed(_moveSpeed);
  // Re-aim the end of the path at the slot: points 5 and 6 shift sideways together and keep
  // their spacing, point 7 is the slot itself.
  glm::vec3 p5 = _spline->GetPoint(5), p6 = _spline->GetPoint(6);
  p5.x = _targetPosition.x - (p6.x - p5.x);
  p6.x = _targetPosition.x;
  _spline->SetPoint(5, p5);
  _spline->SetPoint(6, p6);
  _spline->SetPoint(7, _targetPosition);
  _spline->Rebuild();
  _mover->Move(_spline);
}

void ProductWarehouseMover::OnTriggerEnter(Engine::Collider* other) {
  VolumeEnter(IdleArcadeFramework::EngineLinks::VolumeObject(other));
}

void ProductWarehouseMover::VolumeEnter(Engine::GameObject* other) {
  if (!_inMove || !other) return;
  if (auto* park = other->GetComponent<ShopParkPoint>()) Arrive(park);
}

void ProductWarehouseMover::Arrive(ShopParkPoint* parkPoint) {
  _inMove = false;
  OnPositionCallback call = std::move(_onPosition);
  _onPosition = nullptr;
  if (_mover) _mover->Break();
  GetTransform().SetPosition(_targetPosition);
  // The park trigger is met while the product still turns into its slot: it stands facing the
  // way the path's last step runs, square to the row, rather than at the angle it had then.
  if (_spline && _spline->PointCount() >= kPathPoints) {
    glm::vec3 last = _spline->GetPoint(kPathPoints - 1) - _spline->GetPoint(kPathPoints - 2);
    last.y = 0.0f;
    if (glm::dot(last, last) > 1e-8f)
      GetTransform().SetRotation(glm::angleAxis(std::atan2(last.x, last.z), glm::vec3(0.0f, 1.0f, 0.0f)));
  }
  if (call) call(_placementSlot, parkPoint);
}

// --- by animation -----------------------------------------------------------------------

void MoveByAnimation::OnEnable() {
  if (_animator) _animator->SetEnabled(false);
}

void MoveByAnimation::OnDisable() {
  if (_animator) _animator->SetEnabled(false);
}

void MoveByAnimation::SetTargetPosition(IWarehousePlacements* placements) {
  _placementSlot = placements ? placements->GetEmptyPlacementSlot() : nullptr;
  if (_animator) _animator->SetEnabled(true);
  const float x = _placementSlot ? _placementSlot->NormalizedPosition.x : 0.0f;
  _targetPosition = std::clamp(1.0f - x, 0.0f, 1.0f);
  if (_animator) _animator->SetFloat(ShiftTag, _targetPosition);
}

void MoveByAnimation::Move(OnPositionCallback onPosition) {
  if (_animator) _animator->SetTrigger(MoveTag);
  _onPosition = std::move(onPosition);
}

void MoveByAnimation::OnTriggerEnter(Engine::Collider* other) {
  VolumeEnter(IdleArcadeFramework::EngineLinks::VolumeObject(other));
}

void MoveByAnimation::VolumeEnter(Engine::GameObject* other) {
  if (!other || !_onPosition) return;
  auto* park = other->GetComponent<ShopParkPoint>();
  if (!park) return;
  OnPositionCallback call = std::move(_onPosition);
  _onPosition = nullptr;
  call(_placementSlot, park);
}

void MoveByAnimation::OnPosition() {
  if (_animator) _animator->SetEnabled(false);
  if (_assembly) {
    Engine::Transform& self = GetTransform();
    Engine::Transform& model = _assembly->GetTransform();
    // Take the model's world pose for the product, then hang the model back under it.
    model.SetParent(nullptr, true);
    self.SetParent(nullptr, true);
    self.SetPositionAndRotation(model.Position(), model.Rotation());
    model.SetParent(&self, true);
  }
  if (_animator) {
    _animator->Rebind();
    _animator->SetEnabled(true);
  }
}
