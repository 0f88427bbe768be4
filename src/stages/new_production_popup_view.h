#pragma once
// The popup that announces a newly bought line: the product's icon, name and price, over a
// slowly turning glow. Closing it reports the name it showed (the first line starts its help
// camera and tutorial on that).
#include <string>

#include "framework/ui_dialog.h"
#include "platform/core/signal.h"

namespace Engine {
class Image;
class Text;
class Transform;
}  // namespace Engine

struct NewProductionPopupModel {
  std::string ItemIcon;  ///< icon name
  std::string ItemName;
  std::string Price;     ///< "${0}"
};

class NewProductionPopupView : public GameFramework::UIDialog<NewProductionPopupModel> {
 public:
  Engine::Image* _itemIcon = nullptr;
  Engine::Text* _productionName = nullptr;
  Engine::Text* _price = nullptr;
  Engine::Transform* _glowImage = nullptr;  ///< decorative, behind the icon
  float _glowRotationSpeed = 1.0f;          ///< degrees per second about the axis facing the viewer
  Engine::Signal<const std::string&> OnClose;  ///< the product name shown

  void Show(const NewProductionPopupModel& model) override;
  /// Hides at once, then raises OnClose with the name in the label (every time it is called).
  void Hide() override;

 protected:
  void Update() override;
};

/// Builder of the popup; the close button calls Hide.
struct NewProductionPopupDef {
  glm::vec2 cardMin{0.1f, 0.3f};   ///< card anchors, fractions of the screen
  glm::vec2 cardMax{0.9f, 0.72f};
  float glowRotationSpeed = 30.0f; ///< degrees per second
  float startScale = 0.6f;         ///< the card grows from this scale
  float showDuration = 0.3f;       ///< seconds
};
/// Built inactive under `parent` (the HUD canvas).
NewProductionPopupView* BuildNewProductionPopup(Engine::Transform* parent, const NewProductionPopupDef& def = {});
