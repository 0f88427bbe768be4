#include "clients/take_product_and_drive.h"

#include "clients/client_driver.h"
#include "clients/game_nav_mesh_npc.h"
#include "factory/assembly_product.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/random.h"

float TakeProductAndDrive::StartDriveDistance() const {
  return Engine::Random::Global().Range(_minStartDriveDistance, _maxStartDriveDistance);
}

float TakeProductAndDrive::Speed() const { return Engine::Random::Global().Range(_minMoveSpeed, _maxMoveSpeed); }

Engine::Task TakeProductAndDrive::TakeAndDrive(SlotCallback onGetProduct, SlotCallback onComplete, SlotCallback onCancel) {
  // Behind the product, whatever walks meanwhile; no time-out: the slot stays promised.
  bool arrived = false;
  while (!arrived) {
    GameNavMeshNPC* client = Client.Get();
    AssemblyProduct* product = Product.Get();
    if (!client || !product || !client->GetGameObject()->ActiveInHierarchy() ||
        !product->GetGameObject()->ActiveInHierarchy()) {
      if (onCancel) onCancel(Slot);
      co_return;
    }
    if (!client->CanWalk()) {
      // It would never arrive: the product is for sale again and the client leaves.
      if (onCancel) onCancel(Slot);
      client->BackToPool();
      co_return;
    }
    const float d = StartDriveDistance();
    client->SetSpeed(Speed());
    const glm::vec3 target = product->GetTransform().Position() - d * product->GetTransform().Forward();
    const long frame = Engine::Time::FrameCount();
    co_await client->MoveToPositionProc(target, [&arrived] { arrived = true; });
    // A walk that gave up at once (stopped by another) is tried again next frame, never in this one.
    if (!arrived && Engine::Time::FrameCount() == frame) co_await Engine::NextFrame();
  }
  if (onGetProduct) onGetProduct(Slot);

  GameNavMeshNPC* client = Client.Get();
  AssemblyProduct* product = Product.Get();
  ClientDriver* driver = Driver && client && product ? Driver->TakeObject([&](ClientDriver* d) {
    d->GetTransform().SetParent(nullptr, true);
    d->GetTransform().SetPositionAndRotation(client->GetTransform().Position(), product->GetTransform().Rotation());
  })
                                                    : nullptr;
  if (!driver) {
    // Nothing to ride: product and client leave at once rather than stand about for ever.
    if (product) product->ReturnToPool();
    if (client) client->BackToPool();
  } else {
    driver->Initialize(product, client, DrivePath);
    Engine::ObjectRef<ClientDriver> ref(driver);
    co_await driver->Move();
  }
  if (onComplete) onComplete(Slot);
}
