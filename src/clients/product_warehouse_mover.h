#pragma once
// The two ways a finished product reaches its parking slot: along the line's product path
// (re-aimed at the chosen slot), or by a canned animation whose "shift" picks the place.
#include <glm/glm.hpp>

#include "clients/finished_goods_warehouse.h"
#include "platform/core/component.h"

namespace Engine {
class Animator;
class Collider;
class SplinePath;
}  // namespace Engine
class NPCSplineMover;

class ProductWarehouseMover : public Engine::Component, public ICanMove, public ISplineMoveSupport {
 public:
  static constexpr int kPathPoints = 8;  ///< points 5..7 of the path are re-aimed at the slot

  Engine::SplinePath* _spline = nullptr;  ///< the line's product path (set by the line)
  float _moveSpeed = 1.0f;                ///< world units per second [Limit: > 0]

  Engine::SplinePath* Spline() const override { return _spline; }
  void SetSpline(Engine::SplinePath* spline) override { _spline = spline; }
  void SetTargetPosition(IWarehousePlacements* placements) override;
  void Move(OnPositionCallback onPosition) override;
  void OnPosition() override {}

  /// The product's body entered a volume: arrival when it is a park point and a trip is on.
  void VolumeEnter(Engine::GameObject* other);
  void OnTriggerEnter(Engine::Collider* other) override;

  bool InMove() const { return _inMove; }
  WarehoucePlacementSlot* PlacementSlot() const { return _placementSlot; }
  glm::vec3 TargetPosition() const { return _targetPosition; }

 private:
  void Arrive(ShopParkPoint* parkPoint);

  glm::vec3 _targetPosition{0.0f};
  NPCSplineMover* _mover = nullptr;
  OnPositionCallback _onPosition;
  WarehoucePlacementSlot* _placementSlot = nullptr;
  IWarehousePlacements* _placements = nullptr;
  bool _inMove = false;
};

class MoveByAnimation : public Engine::Component, public ICanMove {
 public:
  static constexpr const char* ShiftTag = "shift";  ///< float 0..1: the place along the row
  static constexpr const char* MoveTag = "move";    ///< trigger: play the trip

  Engine::Animator* _animator = nullptr;    ///< the product's animation controller
  Engine::GameObject* _assembly = nullptr;  ///< the product's visual model, a child of the product

  void SetTargetPosition(IWarehousePlacements* placements) override;
  void Move(OnPositionCallback onPosition) override;
  /// Keeps the pose the animation left: the product takes its model's place.
  void OnPosition() override;

  void VolumeEnter(Engine::GameObject* other);
  void OnTriggerEnter(Engine::Collider* other) override;
  float TargetPosition() const { return _targetPosition; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float _targetPosition = 0.0f;
  OnPositionCallback _onPosition;
  WarehoucePlacementSlot* _placementSlot = nullptr;
};
