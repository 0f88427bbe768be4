#include "platform/render/display.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace Engine {
namespace {
void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  else std::fprintf(stderr, "Display: %s\n", message.c_str());
}

// Under the leak checker the libraries the GL stack has loaded stay loaded until exit. SDL and
// the driver unload them when a display closes, and their one-time allocations would then be
// reported from a module that is gone, which no suppression can name (see
// tests/sanitizer/lsan.supp). Pinning changes nothing but when they unload.
void KeepGlStackLoadedUnderLeakChecker() {
#if defined(__SANITIZE_ADDRESS__)
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        if (info->dlpi_name && info->dlpi_name[0])
          static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
        return 0;
      },
      &loaded);
  for (const std::string& name : loaded) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
}  // namespace

std::unique_ptr<Display> Display::Create(const DisplayOptions& options, std::string* error) {
  DisplayOptions o = options;
  if (o.width <= 0 || o.height <= 0 || o.width > 16384 || o.height > 16384) {
    std::fprintf(stderr, "Display: size %dx%d is not usable; using 540x960\n", o.width, o.height);
    o.width = 540, o.height = 960;
  }
  // The driver is chosen when SDL's video starts; offscreen gives EGL without an X server.
  if (o.offscreen && !SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SetError(error, std::string("cannot start SDL video: ") + SDL_GetError());
    return nullptr;
  }
  // With no screen to show a window on, SDL settles for a driver that draws nowhere; a window
  // there would run unseen for ever, so say so instead.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!o.offscreen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SetError(error, std::string("no display to open a window on (SDL video driver '") + driver + "')");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable && !o.offscreen) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                        o.height, flags);
  if (!window) {
    SetError(error, std::string("cannot create the window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    SetError(error, std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || !std::strstr(version, "OpenGL ES 3")) {
    SetError(error, std::string("the context is not OpenGL ES 3: ") + (version ? version : "(none)"));
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_SetSwapInterval(o.offscreen ? 0 : 1);
  KeepGlStackLoadedUnderLeakChecker();
  std::unique_ptr<Display> d(new Display());
  d->_window = window;
  d->_context = context;
  d->_offscreen = o.offscreen;
  d->OnResize(o.width, o.height);
  return d;
}

Display::~Display() {
  _alive.reset();
  if (_context) {
    MakeCurrent();
    for (int i = 0; i < _fenceCount; ++i) glDeleteSync(static_cast<GLsync>(_frameFences[i]));
  }
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
  if (_window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Display::MakeCurrent() { SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), _context); }

void Display::OnResize(int w, int h) {
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &dw, &dh);
  _width = dw > 0 ? dw : std::max(1, w);
  _height = dh > 0 ? dh : std::max(1, h);
}

void Display::WaitForOldestFrame() {
  auto fence = static_cast<GLsync>(_frameFences[0]);
  // A second per try: a stuck driver is reported, never waited on forever.
  for (int tries = 0; tries < 10; ++tries) {
    GLenum r = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000ull);
    if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) break;
    if (r == GL_WAIT_FAILED) {
      std::fprintf(stderr, "Display: waiting for a frame failed (GL error 0x%x)\n", glGetError());
      break;
    }
    if (tries == 9) std::fprintf(stderr, "Display: a frame took more than 10 s; going on\n");
  }
  glDeleteSync(fence);
  for (int i = 1; i < _fenceCount; ++i) _frameFences[i - 1] = _frameFences[i];
  --_fenceCount;
}

void Display::Present() {
  if (_fenceCount == kMaxFramesInFlight) WaitForOldestFrame();
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
  _frameInBackBuffer = false;
  // Signals once everything up to this frame's swap is drawn.
  if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) _frameFences[_fenceCount++] = fence;
}

bool Display::ReadPixels(std::vector<unsigned char>& rgba, int* width, int* height) {
  MakeCurrent();
  // After a swap the back buffer is undefined: draw the last frame again.
  if (!_frameInBackBuffer && _redraw) _redraw();
  const int w = _width, h = _height;
  std::vector<unsigned char> raw(static_cast<std::size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(raw.size());
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y)  // GL's rows start at the bottom
    std::memcpy(&rgba[static_cast<std::size_t>(y) * row], &raw[static_cast<std::size_t>(h - 1 - y) * row], row);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // a screenshot is opaque
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

bool Display::SaveScreenshot(const std::string& pngPath) {
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, &w, &h)) {
    std::fprintf(stderr, "Display: cannot read the frame back for %s\n", pngPath.c_str());
    return false;
  }
  if (!stbi_write_png(pngPath.c_str(), w, h, 4, rgba.data(), w * 4)) {
    std::fprintf(stderr, "Display: cannot write %s\n", pngPath.c_str());
    return false;
  }
  return true;
}

}  // namespace Engine
