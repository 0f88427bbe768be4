#pragma once
// What a hire button stands for: its helper. While the button shows, a starting hire takes the
// helper off the button and hides the button.
#include "platform/core/component.h"

class NPCHelper;

class NPCHireButtonController : public Engine::Component {
 public:
  NPCHelper* _npcHelper = nullptr;  ///< the helper this button hires (designer data)

  NPCHelper* Helper() const { return _npcHelper; }
  /// The hire started: the helper no longer belongs to the button's object, which hides.
  void HelperStart(NPCHelper* helper);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
