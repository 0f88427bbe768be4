#pragma once
// What the autopilot did, for the program's summary, reports and tests.
namespace Autopilot {

struct PilotStats {
  int loads = 0;          ///< stops at a stock pad that gave items
  int deliveries = 0;     ///< stops at a drop zone that took items
  int repairs = 0;        ///< tools handed to broken machines
  int drops = 0;          ///< presses of the drop button
  int sellVisits = 0;     ///< walks to a sell zone (the shop sells as the worker steps on)
  int collectVisits = 0;  ///< walks to a money pile
};

struct ProgressStats {
  int linesBought = 0;    ///< buy buttons paid off by the worker
  int upgrades = 0;       ///< upgrade steps bought in the dialog
  int popupsClosed = 0;   ///< new-production popups closed
  int helpersHired = 0;   ///< hires bought in the hire dialog
};

}  // namespace Autopilot
