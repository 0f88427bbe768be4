#pragma once
// Root of a widget tree: fills the window and scales the 1080 × 1920 reference layout to it.
#include "platform/ui/widget.h"

namespace Engine {

class Canvas : public Widget {
 public:
  Canvas();
  glm::vec2 ReferenceResolution{1080.0f, 1920.0f};
  /// 0 = match the width, 1 = the height, between = blend (log scale) [Limit: 0..1]
  float MatchWidthOrHeight = 0.5f;
  int SortOrder = 0;  ///< higher draws later and is hit first

  /// Pixels per reference unit for the current screen.
  float ScaleFactor() const;
  /// The canvas size in reference units for the current screen.
  glm::vec2 ReferenceSize() const;

 protected:
  // An enabled canvas is known to the UI system, which lays out no others.
  void OnEnable() override;
  void OnDisable() override;
};

/// Group opacity and interaction switch for a subtree.
class CanvasGroup : public Component {
 public:
  float Alpha = 1.0f;         ///< multiplies every widget below [Limit: 0..1]
  bool Interactable = true;   ///< false: selectables below ignore presses
  bool BlocksRaycasts = true; ///< false: widgets below are not hit (presses fall through)

 protected:
  // A group appearing or going changes what is below it.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
