#pragma once
// Stacks the active child widgets from the top, driving their rectangles each layout pass.
#include "platform/ui/text.h"
#include "platform/ui/widget.h"

namespace Engine {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;  ///< reference units
};

class VerticalLayout : public Component {
 public:
  Padding Pad;
  float Spacing = 0;                  ///< reference units between children
  TextAlign ChildAlignment = TextAlign::UpperLeft;
  bool ControlChildWidth = true;      ///< children take the inner width
  bool ControlChildHeight = false;    ///< children's heights are driven (see below)
  bool ChildForceExpandHeight = false;///< with ControlChildHeight: share the whole inner height
  bool FitHeightToContent = false;    ///< resizes this widget's height to its children

  /// Positions the children inside the layout widget's pixel rectangle; called by the UI system.
  void Arrange(const Rect& self, float scale);
  /// Content height in reference units for the current children.
  float ContentHeight() const;

 protected:
  // A layout appearing or going moves its children.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
