#pragma once
// Colour and fade tweens of a mesh renderer's materials, keyed by the renderer (so
// Tweens::Kill(&renderer) stops them) and tied to its game object.
#include <glm/glm.hpp>

#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"

namespace Engine::Tweens {
Tween Color(MeshRenderer& renderer, glm::vec4 end, float duration, int material = 0);
/// Alpha of every material; below 1 the materials draw as transparent.
Tween Fade(MeshRenderer& renderer, float alpha, float duration);
}  // namespace Engine::Tweens
