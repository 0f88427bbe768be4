#pragma once
// The hire dialog: the price ("${0}"), the hire time ("Hire for {0} minutes"), a hire button
// that is greyed out and takes no press while the coins are short, and a refuse button that
// closes the dialog. Hiding it (a hire, refusing, its close button) raises OnClose.
#include <string>
#include <string_view>

#include "framework/ui_dialog.h"
#include "helpers/helper_hire_models.h"
#include "platform/core/signal.h"

namespace Engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace Engine

class HireHelperDialogView : public GameFramework::UIDialog<HelperHireDialogModel> {
 public:
  Engine::Signal<> OnHire;
  Engine::Signal<> OnRefuse;
  Engine::Signal<> OnClose;
  Engine::Button* _hireButton = nullptr;
  Engine::Button* _refuseButton = nullptr;
  Engine::Text* _hirePriceView = nullptr;
  Engine::Text* _duration = nullptr;

  void Show(const HelperHireDialogModel& model) override;
  /// Greys the hire button out (and stops its presses) or lights it up.
  void SetHireInteractable(bool interactable);
  void Hide() override;

  /// "${0}" with the price, into `out` (no allocation); returns the text.
  static std::string_view PriceText(int price, char (&out)[32]);
  /// "Hire for {0} minutes" with the hire time in whole minutes, cut toward zero.
  static std::string_view DurationText(float seconds, char (&out)[48]);
};

struct HireHelperDialogDef {
  glm::vec2 cardMin{0.1f, 0.32f};  ///< card anchors, fractions of the screen
  glm::vec2 cardMax{0.9f, 0.68f};
};
/// Built inactive under `parent` (the HUD canvas).
HireHelperDialogView* BuildHireHelperDialog(Engine::Transform* parent, const HireHelperDialogDef& def = {});
