#pragma once
// Starting the level from a preset: a named, ready-made level snapshot shipped with the game.
#include <string>

namespace Content {

/// The names of the shipped presets, quoted and comma-separated, for messages.
std::string PresetNames();
/// Puts the named preset's snapshot in the store as the level snapshot, which the level then
/// restores from, as the developer panel does. Call after PrepareGame and before the boot
/// scene runs. False when no preset has that name.
bool ApplyPreset(const std::string& name);

}  // namespace Content
