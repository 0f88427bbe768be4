#pragma once
// A small scene showing the look of the factory: floor, a bicycle line with its machines,
// conveyor and product, stock crates with items, pads, money, a few finished vehicles, the
// worker with a follow camera, a client and a helper.
#include "platform/core/world.h"

namespace Content {
void BuildShowroom();
/// Registers BuildShowroom as the scene "Showroom".
void RegisterShowroom(Engine::World& world);
}  // namespace Content
