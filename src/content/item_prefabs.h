#pragma once
// The pooled item templates: every part the worker carries and the money clients leave.
#include "arcade/game_items_type.h"
#include "platform/core/world.h"

namespace Content {

/// Physics layer of carried items and money, kept out of the worker's wall probe.
inline constexpr int ItemsLayer = 6;
/// Physics layer of walls and machines the worker cannot walk through.
inline constexpr int WallsLayer = 3;
/// Physics layer of the hall's floor: solid for thrown items only. Triggers on the default layer
/// (pads, zones, sensors, the clients' and helpers' bodies) never meet it, so that a walking
/// body is not tested against a 44 m slab every physics step.
inline constexpr int GroundLayer = 7;
/// Physics layer of the hired helpers' bodies: they step on pads and zones (default layer) and
/// meet neither the floor nor items, not even the stack on their own back, which their body
/// overlaps the whole way to a bunker (a capsule against each box, every step, for nothing).
inline constexpr int HelpersLayer = 8;
/// Physics layer of the clients' bodies: only the collector at the end of a shop's exit path
/// (on ClientExitsLayer) listens for a client, so they meet nothing else. Walking through the
/// hall, waiting in a queue or riding away on their vehicle they overlapped its box, the park
/// points, the floor and each other, every step, for nothing.
inline constexpr int ClientsLayer = 9;
inline constexpr int ClientExitsLayer = 10;
/// Sets the pairs of layers that never meet (the floor, the helpers' and the clients' bodies).
void SetLayerCollisions();

/// The template of a portable item of `type` (paint cans in the line's colour, wheels, glass,
/// doors, repair tools). ClientMoney gives a money note worth 10.
Engine::Prefab ItemPrefab(IdleArcadeFramework::GameItemsType type);
/// A money note worth `value` coins.
Engine::Prefab MoneyNotePrefab(int value = 10);
/// The stacking height of a kind, in world units.
float ItemHeight(IdleArcadeFramework::GameItemsType type);

}  // namespace Content
