#pragma once
// Requests the machines and the warehouse make of a product's look component.
#include <glm/vec4.hpp>

#include "platform/core/inplace_function.h"

using PartMountedCallback = Engine::InplaceFunction<void(), 32>;

class ICanPaint {
 public:
  virtual ~ICanPaint() = default;
  /// Turns the product's paint to `color` over `duration` seconds.
  virtual void SetColor(glm::vec4 color, float duration) = 0;
};

class ICanSetWheels {
 public:
  virtual ~ICanSetWheels() = default;
  virtual void SetWheels(PartMountedCallback onComplete) = 0;
};

class ICanSetGlass {
 public:
  virtual ~ICanSetGlass() = default;
  virtual void SetGlass(PartMountedCallback onComplete) = 0;
};

class ICanSetDoors {
 public:
  virtual ~ICanSetDoors() = default;
  virtual void SetDoors(PartMountedCallback onComplete) = 0;
};

class ICanPrepareToUse {
 public:
  virtual ~ICanPrepareToUse() = default;
  /// Shows a product taken back out of hidden storage without resetting its built look.
  virtual void PrepareToUse() = 0;
};
