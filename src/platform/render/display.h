#pragma once
// The window (or an offscreen surface) with its OpenGL ES 3.0 context.
//
// Offscreen uses SDL's offscreen video driver: real GLES rendering through EGL without an X
// server, for screenshots and CI. A display that cannot be made returns null with a message;
// the renderer then keeps its null backend. A window asked for where there is no screen (SDL
// would fall back to a driver that shows nothing) is such a failure.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct DisplayOptions {
  int width = 540, height = 960;
  bool offscreen = false;
  bool resizable = true;
  std::string title = "Factory";
};

class Display {
 public:
  static std::unique_ptr<Display> Create(const DisplayOptions& options, std::string* error);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  int Width() const { return _width; }    ///< drawable pixels
  int Height() const { return _height; }  ///< drawable pixels
  bool Offscreen() const { return _offscreen; }

  /// Shows the frame drawn since the last Present. Waits first until the frame before the
  /// previous one is done, so at most two frames are in flight: without the wait a software
  /// rasteriser queues frames without bound (and their memory with them).
  void Present();
  static constexpr int kMaxFramesInFlight = 2;
  /// Presented frames the GPU may still be drawing [Limit: 0..kMaxFramesInFlight].
  int FramesInFlight() const { return _fenceCount; }
  /// Writes the last frame as a PNG (top row first). False with a message on failure.
  bool SaveScreenshot(const std::string& pngPath);
  /// Reads the last frame as RGBA rows, top row first.
  bool ReadPixels(std::vector<unsigned char>& rgba, int* width, int* height);
  /// The event pump reports a new window size here (window pixels; the drawable is re-read).
  void OnResize(int w, int h);

  // For the renderer: whether the back buffer holds an unpresented frame, and how to draw the
  // last frame again when a screenshot is asked for after it was presented.
  void MarkFrameDrawn() { _frameInBackBuffer = true; }
  void SetRedraw(std::function<void()> redraw) { _redraw = std::move(redraw); }
  void MakeCurrent();
  std::weak_ptr<void> AliveToken() const { return _alive; }

 private:
  friend struct DisplayNative;
  Display() = default;
  void* _window = nullptr;   ///< SDL_Window*
  void* _context = nullptr;  ///< SDL_GLContext
  int _width = 0, _height = 0;
  bool _offscreen = false;
  bool _frameInBackBuffer = false;
  std::function<void()> _redraw;
  void* _frameFences[kMaxFramesInFlight] = {};  ///< GLsync of the frames in flight, oldest first
  int _fenceCount = 0;
  void WaitForOldestFrame();
  std::shared_ptr<void> _alive = std::make_shared<int>(0);
};

}  // namespace Engine
