#include "factory/paint_machine.h"

#include "arcade/portable_items_receiver.h"
#include "factory/assembly_line_sensor.h"
#include "factory/assembly_product.h"
#include "factory/machine_paint_tube.h"
#include "factory/paint_machine_animation.h"
#include "factory/product_interfaces.h"
#include "platform/core/game_object.h"

void PaintMachine::Awake() {
  if (_productSensor) _links.Add(_productSensor->OnProductTouch, [this](AssemblyProduct* p) { ProductReadyToBuild(p); }, this);
}

void PaintMachine::OnDestroy() { _links.RemoveAll(); }

IMachineBunker* PaintMachine::Bunker() { return dynamic_cast<IMachineBunker*>(_paintStorage); }

void PaintMachine::StartBuild(BuildFinishCallback) {
  // The step is a routine of the station: disabling the station ends it without reporting ready.
  if (_buildTask) StopRoutine(_buildTask);
  _buildTask = StartRoutine(PaintStep());
}

Engine::Task PaintMachine::PaintStep() {
  AssemblyProduct* product = _productOnBuild.Get();
  // A product back in its pool is no longer in front; one that cannot take paint is let through.
  ICanPaint* paintable =
      product && product->GetGameObject()->ActiveInHierarchy() ? product->GetGameObject()->GetComponent<ICanPaint>() : nullptr;
  if (!paintable || !_paintStorage) {
    _isReady = true;
    co_return;
  }
  _isReady = false;
  co_await Engine::WaitUntil([this] { return _paintStorage->ItemsCount() >= 1; });
  const glm::vec4 color = _paintTube ? _paintTube->GetPaint() : glm::vec4(1.0f);
  _paintStorage->GetItem(true);  // one unit used: the tube pops that colour
  if (_machineAnimation) _machineAnimation->StartPaint(color);
  // The product may have been recycled while we waited for paint.
  if (AssemblyProduct* p = _productOnBuild.Get())
    if (ICanPaint* target = p->GetGameObject()->GetComponent<ICanPaint>()) target->SetColor(color, _buildTime);
  co_await Engine::WaitMilliseconds(static_cast<int>(_buildTime * 1000.0f));
  if (_machineAnimation) _machineAnimation->PaintDone();
  _isReady = true;
}
