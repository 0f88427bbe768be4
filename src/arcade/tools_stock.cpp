/*
 * Flashes the pile by tweening its colour back and forth without end, until a stop restores the
 * colour read at Start.
 */
#include "arcade/tools_stock.h"

#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"

namespace IdleArcadeFramework {

void ToolsStock::Start() {
  if (_renderer) _startColor = _renderer->Color();
}

void ToolsStock::SensorStartFlash() {
  if (!_renderer) return;
  Engine::ObjectRef<Engine::MeshRenderer> r(_renderer);
  // The lambdas hold an ObjectRef, so a tween that outlives the renderer does not touch it.
  Engine::Tweens::To([r] { return r ? r->Color() : glm::vec4(0); },
                     [r](glm::vec4 c) {
                       if (r) r->SetColor(c);
                     },
                     _colorFlash, _flashDuration, _renderer)
      .SetTarget(_renderer)
      .SetLoops(-1, Engine::LoopType::Yoyo);
}

void ToolsStock::SensorStopFlash() {
  if (!_renderer) return;
  // Finds the tween by the target set above, and goes first so that no later tween step overwrites
  // the restored colour.
  Engine::Tweens::Kill(static_cast<const void*>(_renderer));
  _renderer->SetColor(_startColor);
}

}  // namespace IdleArcadeFramework
