#pragma once
// The input facility: in the Input phase it pumps SDL's events when a window exists (mouse =
// one finger on the left button, touch fingers, keys, text, resize, quit) and hands them to
// the UI, which gives presses that hit no widget to the joystick. Tests, the autopilot and
// headless runs inject the same events directly.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/signal.h"
#include "platform/core/world.h"
#include "platform/input/input_event.h"
#include "platform/input/keys.h"

namespace Engine {

class Input : public WorldModule {
 public:
  Input();
  ~Input() override;

  void OnFrame(FramePhase phase, float dt) override;

  // --- injection: same path as real events ---------------------------------------------
  void InjectPointerDown(glm::vec2 px);
  void InjectPointerMove(glm::vec2 px);
  void InjectPointerUp(glm::vec2 px);
  void InjectKey(Key key, bool down);
  /// A held key's repeat: edits text in a focused field only.
  void InjectKeyRepeat(Key key);
  void InjectText(std::string_view utf8);
  /// A new window size in drawable pixels (the UI and the display follow it).
  void InjectResize(int w, int h);
  void RequestQuit();
  /// The window gained or lost the keyboard focus; was minimised or restored.
  void InjectFocus(bool focused);
  void InjectMinimised(bool minimised);
  /// The phone is about to put the app in the background (raises OnWillEnterBackground first),
  /// or brought it back.
  void InjectWillEnterBackground();
  void InjectDidEnterForeground();

  // --- state ---------------------------------------------------------------------------
  bool IsKeyDown(Key key) const;
  bool PointerHeld() const { return _pointerHeld; }
  glm::vec2 PointerPosition() const { return _pointer; }
  bool QuitRequested() const { return _quit; }
  /// Releases every key and the pointer (the window lost focus).
  void ReleaseAll();
  /// Whether the player has left the game (focus lost, minimised or in the background): the
  /// world is paused meanwhile and resumes on the return.
  bool AppPaused() const { return !_focused || _minimised || _background; }
  /// Raised when the phone is about to put the app in the background, before the pause: the
  /// last moment to write the save.
  Signal<> OnWillEnterBackground;

  /// Sets the SDL hints that keep one physical action from arriving twice (a touch as a
  /// finger and a synthetic mouse, a mouse as a mouse and a synthetic finger). Call before
  /// SDL_Init; the constructor calls it too, which still works for the dynamic hints.
  static void ConfigureSdlHints();

  /// Every input taken from now on is also told to `recorder` (null stops). Inputs the
  /// facility sets off itself while handling one (the release on focus loss) are not told.
  void SetRecorder(InputRecorder* recorder) { _recorder = recorder; }
  /// Takes a recorded input again, through the same path it first took.
  void Replay(const InputEvent& event);

 private:
  void PumpSdl();
  void ApplyPause();
  /// Tells the recorder about an input when it is not one set off by another.
  class Recording;
  InputRecorder* _recorder = nullptr;
  int _handling = 0;  ///< inputs being handled right now (nested ones are not recorded)
  bool _focused = true;
  bool _minimised = false;
  bool _background = false;
  bool _keys[static_cast<int>(Key::Count)] = {};
  bool _pointerHeld = false;
  glm::vec2 _pointer{0.0f};
  bool _quit = false;
  long long _finger = -1;  ///< the touch finger acting as the pointer, -1 = none
  bool _fingerActive = false;
  bool _textInputSubscribed = false;
};

}  // namespace Engine
