/*
 * Mirrors a paint tank as a stack of colours and the height of a block, driven by the tank's two
 * item signals. A poured can pushes a palette colour and raises the fill by one step; a used unit
 * pops the top colour and lowers it by the same step. A caller that wants the colour of the unit
 * it uses must call GetPaint first, because taking the unit pops it.
 */
#include "factory/machine_paint_tube.h"

#include <algorithm>

#include "factory/paint_receiver.h"
#include "factory/colors_palette.h"
#include "platform/core/game_object.h"
#include "platform/device/random.h"

void MachinePaintTube::Awake() {
  if (_paintReceiver) {
    _links.Add(_paintReceiver->OnReceiveItem, [this](IdleArcadeFramework::PortableItem*) { ReceiveItem(); }, this);
    _links.Add(_paintReceiver->OnGiveOutItem, [this](IdleArcadeFramework::PortableItem*) { GiveOutItem(); }, this);
  }
  // Read before the balance binds the tank, so the designer's capacity sets the step.
  const int capacity = _paintReceiver ? _paintReceiver->MaxLoadCapacity() : 0;
  // A capacity of 5 gives 0.2 per can; zero takes the fallback of 1 instead of dividing by zero.
  _paintBlockStep = capacity > 0 ? 1.0f / static_cast<float>(capacity) : 1.0f;
  _tubeColors.reserve(static_cast<std::size_t>(std::max(capacity, 0)) * 4 + 8);
  UpdateBlock();
}

void MachinePaintTube::OnDestroy() { _links.RemoveAll(); }

void MachinePaintTube::ReceiveItem() {
  _tubeColors.push_back(colorPalette ? colorPalette->RandomColor() : glm::vec4(1.0f));
  IncreasePaintBlock(_paintBlockStep);
}

void MachinePaintTube::GiveOutItem() {
  if (!_tubeColors.empty()) _tubeColors.pop_back();
  DecreasePaintBlock(_paintBlockStep);
}

void MachinePaintTube::IncreasePaintBlock(float step) {
  _paintBlockSize += step;
  UpdateBlock();
}

void MachinePaintTube::DecreasePaintBlock(float step) {
  _paintBlockSize -= step;
  UpdateBlock();
}

glm::vec4 MachinePaintTube::GetPaint() const { return _tubeColors.empty() ? glm::vec4(1.0f) : _tubeColors.back(); }

void MachinePaintTube::UpdateBlock() {
  if (!_paintBlock) return;
  Engine::Transform& t = _paintBlock->GetTransform();
  glm::vec3 scale = t.LocalScale();
  // Only the drawn height is clamped: at 0.2 per can, a sixth can makes the stored fill 1.2 but
  // draws 1.
  scale.y = std::clamp(_paintBlockSize, 0.0f, 1.0f);
  t.SetLocalScale(scale);
}
