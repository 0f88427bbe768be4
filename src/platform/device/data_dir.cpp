#include "platform/device/data_dir.h"

#include <SDL.h>

namespace Engine::Device {
std::string DefaultDataDir() {
  // Asking for the folder does not need SDL to be initialised.
  char* path = SDL_GetPrefPath("", "factory");
  if (!path) return {};
  std::string result(path);
  SDL_free(path);
  return result;
}
}  // namespace Engine::Device
