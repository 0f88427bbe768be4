#pragma once
// The window of a paint tank: one colour per unit of paint, the most recent on top, and a
// block whose height shows how full the tank is.
#include <vector>

#include <glm/vec4.hpp>

#include "factory/signal_links.h"
#include "platform/core/component.h"

class ColorsPalette;
class PaintReceiver;

/// Marks the block that shows the fill level.
class PaintBlock : public Engine::Component {};

class MachinePaintTube : public Engine::Component {
 public:
  const ColorsPalette* colorPalette = nullptr;  ///< the line's can colours (designer data)
  PaintReceiver* _paintReceiver = nullptr;      ///< the tank it follows (designer data)
  PaintBlock* _paintBlock = nullptr;            ///< the block scaled in height (designer data)

  void ReceiveItem();
  void GiveOutItem();
  void IncreasePaintBlock(float step);
  void DecreasePaintBlock(float step);
  /// The colour of the most recently poured can; opaque white when none is left.
  glm::vec4 GetPaint() const;
  float PaintBlockSize() const { return _paintBlockSize; }
  float PaintBlockStep() const { return _paintBlockStep; }
  int ColorCount() const { return static_cast<int>(_tubeColors.size()); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void UpdateBlock();
  std::vector<glm::vec4> _tubeColors;  ///< a stack: the back is the top
  float _paintBlockStep = 0;           ///< fill fraction per unit: 1 / the tank's capacity when created
  float _paintBlockSize = 0;           ///< fill fraction
  SignalLinks _links;
};
