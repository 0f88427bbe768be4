/*
 * Plays a client's departure: product and client are brought to their seats, attached to the
 * vehicle, driven to the exit path and along it, then released by DriveComplete. Initialize has to
 * come before Move, since it sets the riders, the path and the _riding flag. Subclasses hook into
 * boarding through StartMoveOnProduct and EndMoveOnProduct to pose or hide the client. Move spans
 * many frames, so it holds the driver and riders by references and tests them again after waiting.
 */
#include "clients/client_driver.h"

#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "arcade/move_parabola.h"
#include "clients/game_nav_mesh_npc.h"
#include "clients/game_npc_animations.h"
#include "clients/npc_spline_mover.h"
#include "factory/assembly_product.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/spline/spline_path.h"
#include "platform/tween/tween.h"

void ClientDriver::Initialize(AssemblyProduct* product, GameNavMeshNPC* client, Engine::SplinePath* path) {
  _product = product;
  _client = client;
  _path = path;
  _riding = true;
  // Boarding may rescale the product to fit its anchor; DriveComplete puts this scale back before
  // the product returns to its pool.
  if (product) _productScale = product->GetTransform().LocalScale();
  if (client) client->DisableActions();
}

Engine::Task ClientDriver::Move() {
  Engine::ObjectRef<ClientDriver> self(this);
  StartMoveOnProduct();

  // Boarding: the product slides onto the seat while the client jumps on.
  if (AssemblyProduct* product = _product.Get()) {
    Engine::Transform& t = product->GetTransform();
    // Without a product anchor the product slides to the vehicle's own position, keeps its scale
    // and is not attached later.
    const glm::vec3 seat = _productAnchor ? _productAnchor->GetTransform().Position() : GetTransform().Position();
    const glm::vec3 scale = _productAnchor ? _productAnchor->GetTransform().LocalScale() : t.LocalScale();
    // Both tweens carry the product's object as target, which is how the Kill calls here and in
    // DriveComplete find them.
    Engine::Tweens::Move(t, seat, _productMoveToDriverDuration).SetTarget(product->GetGameObject());
    Engine::Tweens::Scale(t, scale, _productMoveToDriverDuration).SetTarget(product->GetGameObject());
  }
  GameNavMeshNPC* client = _client.Get();
  const double boardingStart = Engine::Time::SinceStartPrecise();
  if (!_clientAnchor || !client) {
    co_await Engine::WaitSeconds(_productMoveToDriverDuration);
  } else {
    auto* jump = IdleArcadeFramework::MoveParabola::Of(client->GetGameObject());
    jump->UpFactor = _clientJumpdHight;
    jump->Duration = _clientJumpduration;
    jump->Move(client->GetGameObject(), _clientAnchor);
    // Held by reference so that the wait also ends if the jump component is destroyed in flight.
    Engine::ObjectRef<IdleArcadeFramework::MoveParabola> flight(jump);
    co_await Engine::WaitWhile([flight] { return flight && flight->IsFlying(); });
    // A product seated mid-slide would stay where the seat was when the vehicle set off.
    const double slideLeft = boardingStart + _productMoveToDriverDuration - Engine::Time::SinceStartPrecise();
    if (self && slideLeft > 0) co_await Engine::WaitSeconds(static_cast<float>(slideLeft));
  }
  if (!self) co_return;

  // Seated: both ride with the vehicle. The slide ends this frame; finish it now, before the
  // vehicle moves, so it does not write the seat's old place afterwards.
  if (AssemblyProduct* product = _product.Get()) Engine::Tweens::Kill(product->GetGameObject(), true);
  if (_productAnchor)
    if (AssemblyProduct* product = _product.Get()) product->GetTransform().SetParent(&_productAnchor->GetTransform(), true);
  if (_clientAnchor)
    if (GameNavMeshNPC* c = _client.Get()) c->GetTransform().SetParent(&_clientAnchor->GetTransform(), true);
  EndMoveOnProduct();

  if (Engine::SplinePath* path = _path.Get()) {
    co_await DriveToPathStart(path->EvaluatePosition(0.0f));
    if (!self) co_return;
    _mover = GetComponent<INPCMover>();
    // The path is tested again because it may have gone during the drive to its start; the ride
    // then ends there without a message.
    if (_mover && _path) {
      _mover->SetSpeed(_driveOnPositionSpeed);
      co_await _mover->MoveTask(_path.Get());
      if (!self) co_return;
    } else if (!_mover) {
      std::fprintf(stderr, "ClientDriver %s: no spline walker, the ride ends at the exit path's start\n",
                   GetGameObject()->Name().c_str());
    }
  }
  DriveComplete();
}

// Steers by moving along the current heading and then turning part of the way to the target, so
// the approach is a curve.
Engine::Task ClientDriver::DriveToPathStart(glm::vec3 target) {
  Engine::ObjectRef<ClientDriver> self(this);
  while (self) {
    Engine::Transform& t = GetTransform();
    const float dt = Engine::Time::Delta();
    t.SetPosition(t.Position() + t.Forward() * (_driveOnPositionSpeed * dt));
    glm::vec3 to = target - t.Position();
    to.y = 0.0f;
    // The limit is compared with the squared distance on the ground: a limit of 0.25 is met at 0.5
    // m. Returning here also keeps a zero direction out of atan2.
    if (glm::dot(to, to) <= _accuracyMoveOnPoint) co_return;
    // A target along +x gives atan2(1, 0), a quarter turn about y.
    const glm::quat look = glm::angleAxis(std::atan2(to.x, to.z), glm::vec3(0, 1, 0));  // +z along `to`
    // The clamp stops a long frame from turning past the target: 0.5 s at a rotation speed of 4
    // gives 2, cut to 1, which faces it exactly.
    t.SetRotation(glm::slerp(t.Rotation(), look, glm::clamp(dt * _rotationSpeed, 0.0f, 1.0f)));
    co_await Engine::NextFrame();
  }
}

void ClientDriver::DriveComplete() {
  // Lets one ride complete once; a second call would return the vehicle to its pool twice.
  if (!_riding) return;
  _riding = false;
  if (AssemblyProduct* product = _product.Get()) {
    // Running tweens go first, or they would overwrite the restored scale. Detaching comes next,
    // so that the local scale is not multiplied by the anchor's.
    Engine::Tweens::Kill(product->GetGameObject());
    product->GetTransform().SetParent(nullptr, true);
    product->GetTransform().SetLocalScale(_productScale);
    product->ReturnToPool();
  }
  if (GameNavMeshNPC* client = _client.Get()) {
    client->GetTransform().SetParent(nullptr, true);
    client->BackToPool();
  }
  // Cleared before the vehicle is pooled, so it keeps no hold on riders that may already serve
  // elsewhere.
  _product.Reset();
  _client.Reset();
  if (auto* pool = Pool()) pool->ReturnObject(this);
  else Engine::GameObject::Destroy(GetGameObject());
}

void BicycleClientDriver::StartMoveOnProduct() {
  GameNavMeshNPC* client = _client.Get();
  // Looked up for every ride, as a pooled vehicle gets a new client each time. Null without a
  // client, and EndMoveOnProduct then does nothing.
  _animations = client ? client->GetComponent<GameNPCAnimations>() : nullptr;
  if (_animations) _animations->Jump();
}

void BicycleClientDriver::EndMoveOnProduct() {
  if (_animations) _animations->RideBicycle();
}

void MotorcycleClientDriver::StartMoveOnProduct() {
  GameNavMeshNPC* client = _client.Get();
  _animations = client ? client->GetComponent<GameNPCAnimations>() : nullptr;
  if (_animations) _animations->Jump();
  if (AssemblyProduct* product = _product.Get())
    Engine::Tweens::Scale(product->GetTransform(), _scaleProduct, _scaleDuration).SetTarget(product->GetGameObject());
}

void MotorcycleClientDriver::EndMoveOnProduct() {
  if (_animations) _animations->DriveMotorcycle();
}

void VehicleDriver::StartMoveOnProduct() {
  // The hidden client stays in _client, so DriveComplete still hands it back to its pool.
  if (GameNavMeshNPC* client = _client.Get()) client->GetGameObject()->SetActive(false);
}
