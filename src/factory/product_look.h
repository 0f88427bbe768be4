#pragma once
// Base of the look components of the products (bicycle, motorcycle, old car): a product starts
// as a bare frame in its start colour with every part hidden, and gains paint and parts as the
// machines ask. Reused from the pool it is reset; taken back out of hidden storage through
// PrepareToUse it keeps its built look.
#include <span>

#include <glm/vec4.hpp>

#include "factory/product_interfaces.h"
#include "platform/core/component.h"
#include "platform/tasks/task.h"

namespace Engine {
class GameObject;
class MeshRenderer;
}  // namespace Engine

class ProductLook : public Engine::Component, public ICanPaint, public ICanSetWheels, public ICanPrepareToUse {
 public:
  glm::vec4 _startColor{1, 1, 1, 1};  ///< colour of an unpainted product
  float _buildPartDuration = 0.5f;    ///< seconds between showing a part and reporting it mounted

  void PrepareToUse() override;
  bool LockResetOnEnable() const { return _lockResetOnEnable; }
  /// The colour it was last painted (the end of a paint still under way).
  glm::vec4 PaintColor() const { return _paintColor; }
  /// Shows it as it leaves the last machine, at once: painted `color`, every part of its kind on.
  void ShowFinished(glm::vec4 color);

 protected:
  void OnEnable() override;
  /// Hides every part.
  virtual void HideParts() = 0;
  /// Shows the parts, then reports after `_buildPartDuration`.
  void MountParts(std::span<Engine::GameObject* const> parts, PartMountedCallback onComplete);
  /// Tweens one material's colour (at once for a zero duration), replacing a running colour tween.
  static void Paint(Engine::MeshRenderer* renderer, int material, glm::vec4 color, float duration);
  static void SetShown(std::span<Engine::GameObject* const> parts, bool shown);

  glm::vec4 _paintColor{1, 1, 1, 1};  ///< set by each look's SetColor

 private:
  Engine::Task ReportMounted(PartMountedCallback onComplete);
  bool _lockResetOnEnable = false;
};
