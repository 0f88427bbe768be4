#pragma once
// The ride away: a vehicle driver made for each sale from the shop's template. The product
// slides onto the seat while the client jumps on, the vehicle drives to the start of the
// shop's exit path and follows it, and then product, client and driver go back to their pools.
#include <glm/glm.hpp>

#include "framework/pools.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace Engine {
class SplinePath;
}
class AssemblyProduct;
class GameNavMeshNPC;
class GameNPCAnimations;
class INPCMover;

class ClientDriver : public GameFramework::PooledItem<ClientDriver> {
 public:
  float _productMoveToDriverDuration = 0.5f;  ///< seconds of the product's slide onto the seat
  float _clientJumpduration = 0.3f;           ///< seconds of the client's jump on
  float _clientJumpdHight = 1.2f;             ///< height factor of that jump
  float _driveOnPositionSpeed = 3.0f;         ///< m/s, to the path and along it [Limit: > 0]
  float _rotationSpeed = 5.0f;                ///< turning rate on the way to the path, per second
  float _accuracyMoveOnPoint = 0.5f;          ///< squared metres: arrived at the path's start
  Engine::GameObject* _productAnchor = nullptr;  ///< child marker where the product sits; optional
  Engine::GameObject* _clientAnchor = nullptr;   ///< child marker where the client sits; optional

  /// Keeps the ride's product, client and exit path; the client's own walking stops.
  virtual void Initialize(AssemblyProduct* product, GameNavMeshNPC* client, Engine::SplinePath* path);
  /// The ride, to its end; run it inside the sale's routine.
  Engine::Task Move();

  AssemblyProduct* Product() const { return _product.Get(); }
  GameNavMeshNPC* Client() const { return _client.Get(); }

 protected:
  virtual void StartMoveOnProduct() {}
  virtual void EndMoveOnProduct() {}
  /// Product and client back to their pools, the driver back to its own (destroyed when it
  /// has none); once per ride.
  virtual void DriveComplete();

  Engine::ObjectRef<AssemblyProduct> _product;
  Engine::ObjectRef<GameNavMeshNPC> _client;
  Engine::ObjectRef<Engine::SplinePath> _path;
  INPCMover* _mover = nullptr;

 private:
  Engine::Task DriveToPathStart(glm::vec3 target);

  glm::vec3 _productScale{1.0f};  ///< the product's own scale, given back when it returns to its pool
  bool _riding = false;
};

class BicycleClientDriver : public ClientDriver {
 protected:
  void StartMoveOnProduct() override;
  void EndMoveOnProduct() override;
  GameNPCAnimations* _animations = nullptr;
};

class MotorcycleClientDriver : public ClientDriver {
 public:
  float _scaleProduct = 0.8f;   ///< the motorcycle's scale while ridden
  float _scaleDuration = 0.3f;  ///< seconds to reach it

 protected:
  void StartMoveOnProduct() override;
  void EndMoveOnProduct() override;
  GameNPCAnimations* _animations = nullptr;
};

/// A car: the client gets in out of sight.
class VehicleDriver : public ClientDriver {
 protected:
  void StartMoveOnProduct() override;
};
