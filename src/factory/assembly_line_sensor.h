#pragma once
// A trigger volume along the belt that reports the products entering it.
#include "platform/core/component.h"
#include "platform/core/signal.h"

class AssemblyProduct;

class AssemblyLineSensor : public Engine::Component {
 public:
  Engine::Signal<AssemblyProduct*> OnProductTouch;

  /// Anything without an AssemblyProduct on the entering object is ignored.
  void OnTriggerEnter(Engine::Collider* other) override;
};
