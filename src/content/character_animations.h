#pragma once
// The characters' animation controllers: walk cycles, carrying and riding poses for the figures
// of Content::Models (worker, helper, clients), shared by every animator that plays them.
//
// An animator may sit on the model's root or on the actor that holds the model as a child named
// after it (the player holds "Worker"); the clips address the parts in both layouts and the
// animator skips the paths that find nothing.
#include <memory>

#include "platform/anim/animator_controller.h"

namespace Content {

/// "SpeedRatio" at the worker's top speed: the player's animation sends its factor (0.5) times the
/// ratio of speed to top speed, so the walk cycle is timed to look right there.
inline constexpr float kWorkerFullSpeedRatio = 0.5f;
/// Seconds per walk cycle (two steps) at "SpeedRatio" = kWorkerFullSpeedRatio; slower ratios slow it.
inline constexpr float kWorkerStepCycle = 0.42f;

/// "SpeedRatio" per metre a second that a client's animation driver should send: a client walking
/// 4 m/s then arrives at 1, where its walk plays at its own pace (kClientStepCycle).
inline constexpr float kClientSpeedAnimationFactor = 0.25f;
inline constexpr float kClientStepCycle = 0.5f;

/// Worker and helper. Parameters "SpeedRatio" (float) and "Loaded" (bool); states "Idle"
/// (breathing and looking around), "Walk" (legs and arms swing, the body bobs; the cycle's speed follows
/// "SpeedRatio"), and "CarryIdle", "CarryWalk" while loaded (arms held up to the stack on the
/// back, legs as in Idle and Walk). Walk and CarryWalk swap at a cycle boundary so the legs keep
/// their step.
std::shared_ptr<const Engine::AnimatorController> WorkerAnimatorController();

/// Clients. Parameters "SpeedRatio" (float), "Jumping" (trigger), "RideBicycle" and
/// "DriveMotorcycle" (bools, left set for the rest of the ride); states "Idle", "Walk", "Jump"
/// (a hop onto the seat), "RideBicycle" (seated, pedalling, hands on the bar) and
/// "DriveMotorcycle" (seated, knees out, hands on the grips). The seated poses keep the hips at
/// the figure's hip pivot, 0.5 m above the model's root.
std::shared_ptr<const Engine::AnimatorController> ClientAnimatorController();

}  // namespace Content
