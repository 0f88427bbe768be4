// The three product looks.
#include "factory/bicycle_product.h"
#include "factory/motorcycle_product.h"
#include "factory/old_car_product.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"

namespace {
// Gives null for an unset object as well as for one without a renderer; Paint ignores null, so
// content may leave parts out.
Engine::MeshRenderer* RendererOf(Engine::GameObject* o) { return o ? o->GetComponent<Engine::MeshRenderer>() : nullptr; }
}  // namespace

// --- bicycle -------------------------------------------------------------------
void BicycleProduct::SetColor(glm::vec4 color, float duration) {
  // Stored before the tween runs, so PaintColor() gives the final colour from the start.
  _paintColor = color;
  Paint(RendererOf(_frame), 0, color, duration);
}

void BicycleProduct::SetWheels(PartMountedCallback onComplete) {
  // A local array is enough: MountParts shows the parts before it returns, and its waiting routine
  // keeps only the callback.
  Engine::GameObject* const wheels[] = {_forwardWheel, _rearWheel};
  MountParts(wheels, std::move(onComplete));
}

void BicycleProduct::HideParts() {
  Engine::GameObject* const parts[] = {_forwardWheel, _rearWheel};
  SetShown(parts, false);
}

// --- motorcycle ----------------------------------------------------------------
void MotorcycleProduct::SetColor(glm::vec4 color, float duration) {
  _paintColor = color;
  Paint(RendererOf(_frame), 0, color, duration);
}

void MotorcycleProduct::SetWheels(PartMountedCallback onComplete) {
  Engine::GameObject* const wheels[] = {_forwardWheel, _rearWheel};
  MountParts(wheels, std::move(onComplete));
}

void MotorcycleProduct::SetGlass(PartMountedCallback onComplete) {
  Engine::GameObject* const glass[] = {_glass};
  MountParts(glass, std::move(onComplete));
}

void MotorcycleProduct::HideParts() {
  // Must list every part the Set methods can show, or a reused motorcycle would start with that
  // part already on.
  Engine::GameObject* const parts[] = {_forwardWheel, _rearWheel, _glass};
  SetShown(parts, false);
}

// --- old car -------------------------------------------------------------------
void OldCarProduct::SetColor(glm::vec4 color, float duration) {
  _paintColor = color;
  // Ends a paint still waiting for its half time; otherwise the old colour would land on top of
  // the new one, for example on a car just reset to its start colour.
  if (_paintTask) StopRoutine(_paintTask);
  _paintTask = {};
  if (duration <= 0.0f) {
    PaintParts(color, 0.0f);  // the reset of a reused car: at once
    return;
  }
  _paintTask = StartRoutine(PaintLater(color, duration));
}

Engine::Task OldCarProduct::PaintLater(glm::vec4 color, float duration) {
  // A duration of 2 s waits 1000 ms, then tweens for 1 s, so the colour is complete when the full
  // time is up.
  co_await Engine::WaitMilliseconds(static_cast<int>(duration * 0.5f * 1000.0f));
  PaintParts(color, duration * 0.5f);
}

void OldCarProduct::PaintParts(glm::vec4 color, float duration) {
  for (Engine::GameObject* part : _paintedParts) {
    Engine::MeshRenderer* renderer = RendererOf(part);
    if (!renderer) continue;
    // The paint's slot may differ from part to part, so it is looked up by name; a part with no
    // such material keeps its colours.
    const auto& materials = renderer->Materials();
    for (int i = 0; i < static_cast<int>(materials.size()); ++i)
      if (materials[static_cast<std::size_t>(i)].name == _paintMaterialName) {
        Paint(renderer, i, color, duration);
        // Only the first material of that name on each part is painted.
        break;
      }
  }
}

void OldCarProduct::SetWheels(PartMountedCallback onComplete) { MountParts(_wheels, std::move(onComplete)); }

void OldCarProduct::SetGlass(PartMountedCallback onComplete) {
  Engine::GameObject* const glass[] = {_glass};
  MountParts(glass, std::move(onComplete));
}

void OldCarProduct::SetDoors(PartMountedCallback onComplete) {
  Engine::GameObject* const doors[] = {_doors};
  MountParts(doors, std::move(onComplete));
}

// Wheels are a list of any length, so they are hidden apart from the two single parts; unset
// entries are skipped.
void OldCarProduct::HideParts() {
  SetShown(_wheels, false);
  Engine::GameObject* const parts[] = {_glass, _doors};
  SetShown(parts, false);
}
