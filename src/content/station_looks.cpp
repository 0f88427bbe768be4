/*
 * Polls the machines every frame and copies their state into labels, colours and transforms. The
 * counter and the paint window remember what they last showed and touch their target only on a
 * change, while the belt and the icon advance their own motion by the frame time.
 */
#include "content/station_looks.h"

#include <cmath>
#include <cstdio>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "factory/assembly_line_buld_machine.h"
#include "factory/conveyer_belt_mover.h"
#include "factory/machine_interfaces.h"
#include "factory/machine_paint_tube.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/world_label.h"

namespace Content {

void BunkerCounter::Start() { Refresh(true); }

void BunkerCounter::Update() { Refresh(false); }

void BunkerCounter::Refresh(bool force) {
  if (!_bunker || !_label) return;
  const int loaded = _bunker->LoadedCount();
  const int capacity = _bunker->MaxLoadCapacity();
  // A breakdown outranks an empty bunker, so a broken, empty machine shows red.
  const int state = _machine && _machine->IsBreak() ? 2 : (loaded <= 0 ? 1 : 0);
  if (!force && loaded == _loaded && capacity == _capacity && state == _state) return;
  _loaded = loaded;
  _capacity = capacity;
  _state = state;
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", loaded < 0 ? 0 : loaded, capacity);
  _label->SetText(text);  // short enough to stay in the string's own buffer
  _label->Color = state == 2 ? _brokenColor : state == 1 ? _emptyColor : _normalColor;
}

void PaintWindow::Update() {
  if (!_tube || !_renderer || _tube->ColorCount() == 0) return;  // an empty tank keeps its last colour
  const glm::vec4 c = _tube->GetPaint();
  // The initial -1 components match no normal colour, so the first paint gets through.
  if (c == _shown) return;
  _shown = c;
  _renderer->SetColor(c);
}

void ConveyorBeltLook::Update() {
  if (!_belt || !_slats || !(_spacing > 0) || !_belt->IsMoving()) return;
  // With a 0.6 spacing, 0.58 + 0.05 wraps to 0.03; evenly spaced slats look the same after one
  // spacing, which hides the jump back.
  _offset = std::fmod(_offset + _belt->_moveSpeed * Engine::World::Current().Delta(), _spacing);
  glm::vec3 p = _slats->LocalPosition();
  p.z = _offset;
  _slats->SetLocalPosition(p);
}

// The bob is added to this position, so place the object before Awake.
void IconBob::Awake() { _rest = GetTransform().LocalPosition(); }

void IconBob::Update() {
  _time += Engine::World::Current().Delta();
  const float period = _period > 0 ? _period : 1.0f;
  const float phase = std::fmod(_time, period) / period;
  Engine::Transform& t = GetTransform();
  t.SetLocalPosition(_rest + glm::vec3(0, _height * std::sin(glm::two_pi<float>() * phase), 0));
  t.SetLocalRotation(glm::angleAxis(glm::radians(std::fmod(_time * _turnSpeed, 360.0f)), glm::vec3(0, 1, 0)));
}

}  // namespace Content
