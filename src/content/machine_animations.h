#pragma once
// The stations' animation controllers, for the models of Content::Models (part machine and
// paint machine), shared by every station's animator. Both wait in "Idle" until the trigger
// "start" and play one working pass; events in the pass give the station its moments.
#include <memory>

#include "platform/anim/animator_controller.h"

namespace Content {

/// Seconds of one mounting pass of a part machine.
inline constexpr float kMountSeconds = 1.5f;
/// When, in that pass, the arm is over the hopper (the part is picked: "ReadyToGetPart") and
/// over the belt (the part is put in: "ReadyToPutItem"), seconds.
inline constexpr float kMountPickAt = 0.5f;
inline constexpr float kMountPutAt = 1.1f;

/// Part machine: the "Arm" turns from the belt to the hopper, dips, and back over the belt.
std::shared_ptr<const Engine::AnimatorController> PartMachineAnimatorController();

/// Paint machine: the "Arm" sweeps its nozzle along the product for `sprayTime` seconds, with
/// "EnablePaint" at the start and "DisablePaint" at the end of the sweep.
std::shared_ptr<const Engine::AnimatorController> PaintMachineAnimatorController(float sprayTime);

}  // namespace Content
