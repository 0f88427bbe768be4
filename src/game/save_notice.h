#pragma once
// The on-screen word that progress is not being saved: a small notice over the HUD, shown once
// a run when the store cannot save (a folder that cannot be written, a refused store) or a
// write failed (a full disk), then fading after a few seconds. The store says the same on
// stderr.
#include "platform/core/component.h"

namespace Engine {
class Image;
class Text;
class Transform;
}  // namespace Engine

namespace GameFramework {

class SaveNotice : public Engine::Component {
 public:
  static constexpr const char* kText = "Your progress is not being saved";
  static constexpr float kShownSeconds = 6.0f;

  /// Builds the hidden notice as the last child of the HUD canvas `hud` (drawn over the rest).
  static SaveNotice* Build(Engine::Transform* hud);

  void Update() override;
  /// Whether the notice is on screen now.
  bool Shown() const;

  Engine::Image* _panel = nullptr;
  Engine::Text* _title = nullptr;
  Engine::Text* _detail = nullptr;

 private:
  float _left = 0;  ///< seconds the notice stays on screen
};

}  // namespace GameFramework
