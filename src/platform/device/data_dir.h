#pragma once
// Where the game keeps its saves when no folder is given: SDL's per-user preference folder.
#include <string>

namespace Engine::Device {
/// e.g. ~/.local/share/factory/ on Linux; empty when the platform has none.
std::string DefaultDataDir();
}  // namespace Engine::Device
