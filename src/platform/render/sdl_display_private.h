#pragma once
// For engine facilities that talk to SDL themselves (the input pump): the native window.
// Never include this from game code.
#include <SDL.h>

#include "platform/render/display.h"

namespace Engine {
struct DisplayNative {
  static SDL_Window* Window(const Display& d) { return static_cast<SDL_Window*>(d._window); }
  static SDL_GLContext Context(const Display& d) { return d._context; }
};
inline SDL_Window* NativeWindow(const Display& d) { return DisplayNative::Window(d); }
}  // namespace Engine
