/*
 * Builds tweens that read and write material colours through a pointer to the renderer, which also
 * serves as their key.
 */
#include "platform/render/render_tweens.h"

namespace Engine::Tweens {

Tween Color(MeshRenderer& renderer, glm::vec4 end, float duration, int material) {
  MeshRenderer* r = &renderer;
  Tween t = To([r, material] { return r->Color(material); }, [r, material](glm::vec4 c) { r->SetColor(c, material); },
               end, duration, r);
  t.SetTarget(r->GetGameObject());
  return t;
}

Tween Fade(MeshRenderer& renderer, float alpha, float duration) {
  MeshRenderer* r = &renderer;
  // The start value is material 0's alpha alone, so materials with other alphas jump to the shared
  // value at the first write.
  Tween t = To([r] { return r->Color(0).a; },
               [r](float a) {
                 for (int i = 0; i < r->MaterialCount(); ++i) r->GetMaterial(i).color.a = a;
               },
               alpha, duration, r);
  t.SetTarget(r->GetGameObject());
  return t;
}

}  // namespace Engine::Tweens
