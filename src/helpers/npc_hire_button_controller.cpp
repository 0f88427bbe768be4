/*
 * Listens for the helper's start only while enabled; the `this` key lets disabling remove exactly
 * this subscription.
 */
#include "helpers/npc_hire_button_controller.h"

#include "helpers/npc_helper.h"
#include "platform/core/game_object.h"

void NPCHireButtonController::OnEnable() {
  if (_npcHelper) _npcHelper->OnStartHelp.Add([this](NPCHelper* helper) { HelperStart(helper); }, this);
}

void NPCHireButtonController::OnDisable() {
  if (_npcHelper) _npcHelper->OnStartHelp.RemoveKey(this);
}

void NPCHireButtonController::HelperStart(NPCHelper* helper) {
  // Detached first, so that hiding the button does not hide the helper with it.
  if (helper) helper->GetTransform().SetParent(nullptr, true);
  GetGameObject()->SetActive(false);  // which disables this controller and unsubscribes it
}
