#pragma once
// Starting the level from a preset: a named, ready-made level snapshot shipped with the game.
#include <string>

namespace Content {

/// The names of the shipped presets, quoted and comma-separated, for messages.
std::string PresetNames();
/// Applies the named preset: its snapshot becomes the level snapshot, the stage record agrees
/// with the lines it opens (the last open line's stage current, those before it done) and the
/// buy buttons' prices with them. Before the boot scene runs (the --preset flag) it works on
/// the stored records; in a running game (the developer panel) on the game's own records, and
/// the caller then reloads the level scene. False when no preset has that name.
bool ApplyPreset(const std::string& name);

}  // namespace Content
