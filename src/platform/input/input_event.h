#pragma once
// One input as the game received it, for recording a session and playing it back: what a
// finger, the mouse, the keyboard or the window did. Events a player's action sets off inside
// the input facility (the pointer released when the window loses focus) are not events of
// their own: playing the outer one back sets them off again.
#include <string>

#include <glm/glm.hpp>

#include "platform/input/keys.h"

namespace Engine {

struct InputEvent {
  enum class Kind {
    PointerDown, PointerMove, PointerUp,  ///< px
    KeyDown, KeyUp, KeyRepeat,            ///< key
    Text,                                 ///< text (UTF-8)
    Resize,                               ///< size, drawable pixels
    Focus, Minimised,                     ///< on
    WillEnterBackground, DidEnterForeground,
    Quit,
  };
  Kind kind = Kind::PointerMove;
  glm::vec2 px{0.0f};
  Key key = Key::Unknown;
  std::string text;
  glm::ivec2 size{0};
  bool on = false;
};

/// Told every input the facility takes, in order (the game's recorder).
class InputRecorder {
 public:
  virtual ~InputRecorder() = default;
  virtual void OnInput(const InputEvent& event) = 0;
};

}  // namespace Engine
