/*
 * Runs one build cycle of a machine as a coroutine: wait for a part in the bunker, take it at the
 * animation's pick moment, hold it at the anchor, return it to its pool at the put moment, shift
 * the product and ask it to show the new part. The sensor and the animation drive the cycle
 * through signals connected in Awake. The subclasses differ mainly in which interface they ask the
 * product for. Products and parts are held by ObjectRef and tested again after waits, as they may
 * vanish meanwhile.
 */
#include "factory/assemble_part_machine.h"

#include "arcade/portable_item.h"
#include "arcade/portable_items_receiver.h"
#include "factory/assemble_animation.h"
#include "factory/assembly_line_sensor.h"
#include "factory/assembly_product.h"
#include "factory/product_interfaces.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

using IdleArcadeFramework::PortableItem;

void AssemblePartMachine::Awake() {
  IsLastInChain = _isLastOnConveyor;
  // The part it builds in is held at the anchor: room for it, so the first build allocates nothing.
  if (_partAnhor) _partAnhor->GetTransform().ReserveChildren(_partAnhor->GetTransform().ChildCount() + 1);
  if (_productSensor) _links.Add(_productSensor->OnProductTouch, [this](AssemblyProduct* p) { ProductReadyToBuild(p); }, this);
  if (_assembleAnimation) {
    _links.Add(_assembleAnimation->OnGetPart, [this] { GetPart(); }, this);
    _links.Add(_assembleAnimation->OnPutPart, [this] { SetPart(); }, this);
  }
}

// Cuts the signal links, whose lambdas capture this machine.
void AssemblePartMachine::OnDestroy() { _links.RemoveAll(); }

// Null when there is no storage or when it does not implement the bunker interface.
IMachineBunker* AssemblePartMachine::Bunker() { return dynamic_cast<IMachineBunker*>(_itemsStorage); }

void AssemblePartMachine::StartBuild(BuildFinishCallback onBuildFinish) {
  _onBuildFinish = std::move(onBuildFinish);
  // Only one build runs at a time: a new start drops the one in progress.
  if (_buildTask) StopRoutine(_buildTask);
  _buildTask = StartRoutine(BuildStep());
}

Engine::Task AssemblePartMachine::BuildStep() {
  // A product that went back to its pool since the sensor saw it is no longer in front.
  AssemblyProduct* product = _productOnBuild.Get();
  // Nothing to build: the machine becomes ready again and the finish callback is not called.
  if (!product || !product->GetGameObject()->ActiveInHierarchy() || !_itemsStorage) {
    _isReady = true;
    co_return;
  }
  _isReady = false;
  // Parts still flying to the bunker do not count.
  co_await Engine::WaitUntil([this] { return _itemsStorage->ItemsCount() >= 1; });
  co_await BuildProcess();
}

Engine::Task AssemblePartMachine::BuildProcess() {
  // Without an animation the pick and put moments come at once.
  if (_assembleAnimation) _assembleAnimation->StartAnimation();
  // Cleared before the wait, since a flag left from the last cycle would end it at once.
  // _canSetPart below follows the same rule.
  _canGetPart = false;
  if (_assembleAnimation) co_await Engine::WaitUntil([this] { return _canGetPart; });

  Engine::ObjectRef<PortableItem> part(_itemsStorage->GetItem(false));
  if (part) {
    if (_partAnhor) {
      Engine::Transform& t = part->GetTransform();
      // Keeps the world pose, so the part travels from the bunker to the anchor's origin instead
      // of appearing there.
      t.SetParent(&_partAnhor->GetTransform(), true);
      if (_partJumpPower > 0) Engine::Tweens::LocalJump(t, glm::vec3(0.0f), _partJumpPower, 1, _partMoveDuration);
      else Engine::Tweens::LocalMove(t, glm::vec3(0.0f), _partMoveDuration);
      Engine::Tweens::LocalRotate(t, glm::quat(1, 0, 0, 0), _partMoveDuration);
    }
    AfterPartConnected(part.Get());
  }

  _canSetPart = false;
  if (_assembleAnimation) co_await Engine::WaitUntil([this] { return _canSetPart; });
  if (part) {
    // Detached first, so the pooled part does not stay under the anchor.
    part->GetTransform().SetParent(nullptr, true);
    part->ReturnToPool();
  }

  if (AssemblyProduct* product = _productOnBuild.Get()) {
    Engine::Transform& t = product->GetTransform();
    // The shift is relative: from a local y of 0.5, a distance of 0.3 ends at 0.8.
    Engine::Tween shift = Engine::Tweens::LocalMove(t, t.LocalPosition() + glm::vec3(0, _shiftDistance, 0), _shiftDuration);
    co_await Engine::WaitWhile([shift] { return shift.IsActive(); });
  }
  SetPartInProduct();  // the product's own animation is not waited for
  // Without a ReadyCondition the finish callback is never called, and the machine just becomes
  // ready.
  if (ReadyCondition) {
    // The last machine: hold the product until the warehouse can take it, then hand it over once.
    co_await Engine::WaitUntil([this] { return !ReadyCondition || ReadyCondition->IsReady(); });
    // Tested again because the condition may be cleared during the wait; the wait then ends and
    // the hand-over is skipped.
    if (ReadyCondition && _onBuildFinish) _onBuildFinish(_productOnBuild.Get());
  }
  _isReady = true;
}

namespace {
// Calls the product only if it has the requested interface. Otherwise nothing happens, and the
// completion callback does not come either.
template <class Request, class Call>
void AskProduct(AssemblyProduct* product, AssemblePartMachine* machine, Call call) {
  if (!product) return;
  if (Request* request = product->GetGameObject()->GetComponent<Request>()) call(request);
}
}  // namespace

void WheelsMachine::SetPartInProduct() {
  // The product may finish after this machine is gone, so the callback holds a reference that can
  // turn null, not a raw pointer. The glass and doors machines do the same.
  Engine::ObjectRef<AssemblePartMachine> self(this);
  AskProduct<ICanSetWheels>(_productOnBuild.Get(), this, [self](ICanSetWheels* r) {
    r->SetWheels([self] {
      if (auto* m = static_cast<WheelsMachine*>(self.Get())) m->SetPartInProductComplete();
    });
  });
}

void GlassMachine::SetPartInProduct() {
  Engine::ObjectRef<AssemblePartMachine> self(this);
  AskProduct<ICanSetGlass>(_productOnBuild.Get(), this, [self](ICanSetGlass* r) {
    r->SetGlass([self] {
      if (auto* m = static_cast<GlassMachine*>(self.Get())) m->SetPartInProductComplete();
    });
  });
}

void DoorsMachine::AfterPartConnected(PortableItem* part) {
  // The hidden part stays at the anchor and still goes back to its pool at the put moment.
  if (_hideDoorAfterGet && part) part->GetGameObject()->SetActive(false);
}

void DoorsMachine::SetPartInProduct() {
  Engine::ObjectRef<AssemblePartMachine> self(this);
  AskProduct<ICanSetDoors>(_productOnBuild.Get(), this, [self](ICanSetDoors* r) {
    r->SetDoors([self] {
      if (auto* m = static_cast<DoorsMachine*>(self.Get())) m->SetPartInProductComplete();
    });
  });
}
