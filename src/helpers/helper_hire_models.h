#pragma once
// The records of the hire dialog: what the button offers, and what the dialog shows.
class NPCHelper;

struct HelperHirePresenterModel {
  int HelperHirePrice = 0;        ///< coins
  float HelperDuration = 0.0f;    ///< game seconds of a hire
  NPCHelper* NpcHelper = nullptr;
};

struct HelperHireDialogModel {
  int HelperHirePrice = 0;                     ///< coins
  float HelperHireDuration = 0.0f;             ///< game seconds of a hire
  bool HelperHireButtonIsInteractable = false; ///< the coins cover the price
};

/// Who opens the hire dialog: the HUD, which sits above the helpers and registers itself in the
/// scene registry under this interface.
class IHireDialogOpener {
 public:
  virtual ~IHireDialogOpener() = default;
  virtual void OpenHireDialog(const HelperHirePresenterModel& model) = 0;
};
