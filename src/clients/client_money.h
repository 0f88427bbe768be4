#pragma once
// The money clients pay: the money item's landing wobble, the zone through which the worker
// takes the pile, the floating "+{0}" over it, and the coins that fly to a ground button the
// worker pays at.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "arcade/collectable_item.h"
#include "arcade/grid_placement.h"
#include "arcade/obstacle.h"
#include "arcade/player_ground_buttons_sensor.h"
#include "arcade/player_money_collector.h"
#include "framework/pools.h"
#include "platform/core/component.h"
#include "platform/tween/easing.h"

namespace Engine {
class Camera;
class WorldLabel;
}  // namespace Engine

class ClientMoney : public IdleArcadeFramework::CollectableItem {
 public:
  Engine::GameObject* _view = nullptr;      ///< the coin model that wobbles; the item itself when unset
  float _effectDuration = 0.4f;             ///< seconds of the landing wobble
  glm::vec3 _rotationStrange{0, 0, 30};     ///< degrees of the rotation punch
  int _rotationVibrato = 10;
  float _rotationRandomles = 90.0f;         ///< elasticity of the punch
  glm::vec3 _localMove{0.05f, 0.1f, 0.05f}; ///< largest random offset per axis, metres

  void StartCollect() override;
};

class PopupMessage : public GameFramework::PooledItem<PopupMessage> {
 public:
  float _upMoveDuration = 3.0f;         ///< seconds of the rise and fade
  float _upDistance = 5.0f;             ///< metres of rise
  Engine::WorldLabel* _view = nullptr;  ///< shows the message
  /// Faded out while rising: the label's transparency (a world label is its own group).
  Engine::WorldLabel* _canvasGroup = nullptr;

  void SetMessage(const std::string& message);
  float Alpha() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void SetAlpha(float alpha);
  Engine::Camera* _camera = nullptr;
  bool _hasMessage = false;
};

class PurchasePricePopup : public Engine::Component {
 public:
  static constexpr const char* MessageFormat = "+{0}";

  GameFramework::SimplePool<PopupMessage> _messages;  ///< the floating texts
  glm::vec3 _shiftFromStart{0, 3, 0};                 ///< metres from the given position

  void ShowMessage(glm::vec3 startPosition, int price);

 protected:
  void Awake() override { _messages.Initialize(); }

 private:
  std::string _text;
};

class MoneySensorZone : public IdleArcadeFramework::Obstacle<IdleArcadeFramework::IMoneySensorSensitive> {
 public:
  glm::ivec3 _fromIndex{0, 0, 0};  ///< first grid place of the block handed over
  glm::ivec3 _toIndex{0, 0, 0};    ///< one past the last, per axis
  IdleArcadeFramework::GridPlacementCollectableItems* _gridPlacement = nullptr;  ///< the money pile

  /// The pile's items in the zone's block (not removed: the receiver takes them), with the
  /// pile's value shown over the zone.
  const std::vector<IdleArcadeFramework::CollectableItem*>& GetCollectedMoney();
  void ObstacleTouch(IdleArcadeFramework::IMoneySensorSensitive* other) override;
  void ObstacleExit(IdleArcadeFramework::IMoneySensorSensitive*) override {}

 protected:
  void Start() override;

 private:
  PurchasePricePopup* _pricePopup = nullptr;
  std::vector<IdleArcadeFramework::CollectableItem*> _collected;
};

/// A coin model of the payment effect.
class MoneyPaymentFXItem : public GameFramework::PooledItem<MoneyPaymentFXItem> {};

class MoneyPaymentFX : public Engine::Component, public IdleArcadeFramework::IMoneyPaymentFX {
 public:
  GameFramework::SimplePool<MoneyPaymentFXItem> _itemsPool;
  Engine::GameObject* _sourcePoint = nullptr;  ///< where each coin starts; own object when unset
  float _jumpPower = 1.2f;                     ///< metres of arc
  float _jumpDuration = 0.5f;                  ///< seconds of flight
  Engine::Ease _jumpEase = Engine::Ease::InOutSine;

  /// One coin flies to `target`'s pose and goes back to the pool on landing.
  void Pay(Engine::GameObject* target) override;

 protected:
  void Start() override { _itemsPool.Initialize(); }
};
