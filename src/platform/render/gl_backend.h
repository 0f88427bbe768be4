#pragma once
// Private to the renderer: the OpenGL ES 3.0 backend that draws a RenderFrame and ImGui's
// draw data. Needs the display's context to be current.
#include <memory>
#include <string>

#include "platform/render/renderer.h"

namespace Engine {

class GlBackend {
 public:
  /// Null with a message when shaders or buffers cannot be made.
  static std::unique_ptr<GlBackend> Create(std::string* error);
  ~GlBackend();
  /// The context is gone (display destroyed first): forget GL names without deleting them.
  void Abandon() { _abandoned = true; }
  /// Draws the frame; returns the GL draw calls issued.
  int Draw(const RenderFrame& frame, ImDrawData* overlay);

 private:
  struct Impl;
  GlBackend();
  std::unique_ptr<Impl> _impl;
  bool _abandoned = false;
};

}  // namespace Engine
