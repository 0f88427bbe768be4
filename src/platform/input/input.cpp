/*
 * Turns SDL events into calls on the Inject methods, which update the held state and pass pointer,
 * key, text and size changes on to the UI. Replay enters through the same methods, so state,
 * recording and pausing work alike for live and replayed input. An accepted input opens a
 * Recording before it changes anything, and the counter behind it keeps nested inputs from the
 * recorder. Focus, minimise and background changes end in ApplyPause, which pauses or resumes the
 * world.
 */
#include "platform/input/input.h"

#include <SDL.h>

#include "platform/ui/ui_system.h"

#include "platform/render/display.h"
#include "platform/render/renderer.h"
#include "platform/render/sdl_display_private.h"

namespace Engine {

namespace {
Key MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_w: return Key::W;
    case SDLK_a: return Key::A;
    case SDLK_s: return Key::S;
    case SDLK_d: return Key::D;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    // Both Enter keys share one Key, so releasing either clears the held state even if the other
    // is still down.
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_TAB: return Key::Tab;
    case SDLK_F1: return Key::F1;
    default: return Key::Unknown;
  }
}

UiSystem& Ui() { return World::Current().Module<UiSystem>(); }

// Null when there is no renderer or it has no display attached; callers then fall back to a
// default.
Display* CurrentDisplay() {
  auto* r = World::Current().FindModule<Renderer>();
  return r ? r->AttachedDisplay() : nullptr;
}

// Window coordinates to drawable pixels (they differ on high-density screens).
glm::vec2 WindowToPixels(glm::vec2 p) {
  if (Display* d = CurrentDisplay())
    if (SDL_Window* w = NativeWindow(*d)) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(w, &ww, &wh);
      // An 800x600 window with a 1600x1200 drawable gives a factor of 2 on both axes, so (100, 50)
      // becomes (200, 100).
      if (ww > 0 && wh > 0) return p * glm::vec2(float(d->Width()) / float(ww), float(d->Height()) / float(wh));
    }
  return p;
}

bool IsGameWindow(Uint32 windowId) {
  if (Display* d = CurrentDisplay())
    if (SDL_Window* w = NativeWindow(*d)) return SDL_GetWindowID(w) == windowId;
  return true;  // no display known: the only window there is
}
}  // namespace

void Input::ConfigureSdlHints() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a touch arrives as a finger only
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // a mouse arrives as a mouse only
}

// Counts an input being handled; the outermost one is told to the recorder.
class Input::Recording {
 public:
  Recording(Input& input, const InputEvent& event) : _input(input) {
    // The count goes up even without a recorder, so one set in the middle of an input does not
    // take a nested input for an outer one.
    if (_input._handling++ == 0 && _input._recorder) _input._recorder->OnInput(event);
  }
  ~Recording() { --_input._handling; }
  // A copy would lower the count twice for one rise.
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

 private:
  Input& _input;
};

namespace {
InputEvent PointerEvent(InputEvent::Kind kind, glm::vec2 px) {
  InputEvent e;
  e.kind = kind;
  e.px = px;
  return e;
}
InputEvent KeyEvent(InputEvent::Kind kind, Key key) {
  InputEvent e;
  e.kind = kind;
  e.key = key;
  return e;
}
InputEvent FlagEvent(InputEvent::Kind kind, bool on) {
  InputEvent e;
  e.kind = kind;
  e.on = on;
  return e;
}
}  // namespace

Input::Input() { ConfigureSdlHints(); }
Input::~Input() = default;

void Input::OnFrame(FramePhase phase, float dt) {
  if (phase != FramePhase::Input) return;
  // Done on the first Input phase and not in the constructor; the flag keeps later frames from
  // adding a second handler.
  if (!_textInputSubscribed) {
    _textInputSubscribed = true;
    Ui().OnTextInputActive.Add(
        [](bool on) {
          if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
          if (on) SDL_StartTextInput();
          else SDL_StopTextInput();
        },
        this);
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) PumpSdl();
}

void Input::PumpSdl() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: RequestQuit(); break;
      case SDL_MOUSEBUTTONDOWN:
        // The SDL_TOUCH_MOUSEID test drops a mouse event made from a touch even if the hint did
        // not take effect. While a finger steers, the mouse is ignored, since both would move the
        // one pointer.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !_fingerActive)
          InjectPointerDown(WindowToPixels({float(e.button.x), float(e.button.y)}));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && !_fingerActive)
          InjectPointerMove(WindowToPixels({float(e.motion.x), float(e.motion.y)}));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !_fingerActive)
          InjectPointerUp(WindowToPixels({float(e.button.x), float(e.button.y)}));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse's own echo
        // SDL gives finger positions as fractions of the window, so they are scaled by the screen
        // size: x = 0.25 on a screen 1600 wide is pixel 400.
        glm::ivec2 s = Ui().ScreenSize();
        glm::vec2 px{e.tfinger.x * float(s.x), e.tfinger.y * float(s.y)};
        long long id = static_cast<long long>(e.tfinger.fingerId);
        // One finger steers; others are ignored until it lifts.
        if (e.type == SDL_FINGERDOWN && !_fingerActive && !_pointerHeld) {
          // Reached only when no pointer is held, so a finger cannot take over a press the mouse
          // has begun.
          _fingerActive = true;
          _finger = id;
          InjectPointerDown(px);
        } else if (_fingerActive && id == _finger) {
          if (e.type == SDL_FINGERMOTION) InjectPointerMove(px);
          if (e.type == SDL_FINGERUP) {
            _fingerActive = false;
            _finger = -1;
            InjectPointerUp(px);
          }
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key k = MapKey(e.key.keysym.sym);
        if (k == Key::Unknown) break;
        bool down = e.type == SDL_KEYDOWN;
        if (e.key.repeat) { if (down) InjectKeyRepeat(k); break; }  // repeats edit text only
        InjectKey(k, down);
        break;
      }
      case SDL_TEXTINPUT: InjectText(e.text.text); break;
      case SDL_WINDOWEVENT:
        if (!IsGameWindow(e.window.windowID)) break;  // another window of the process (a tool, an IME)
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          InjectResize(e.window.data1, e.window.data2);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          InjectFocus(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          InjectFocus(true);
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          InjectMinimised(true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                   e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
          InjectMinimised(false);
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND: InjectWillEnterBackground(); break;
      case SDL_APP_DIDENTERFOREGROUND: InjectDidEnterForeground(); break;
      default: break;
    }
  }
}

void Input::RequestQuit() {
  const Recording r(*this, FlagEvent(InputEvent::Kind::Quit, true));
  _quit = true;
}

// Replayed inputs open a Recording like live ones, so a recorder set during playback is told them
// too.
void Input::Replay(const InputEvent& e) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::PointerDown: InjectPointerDown(e.px); break;
    case K::PointerMove: InjectPointerMove(e.px); break;
    case K::PointerUp: InjectPointerUp(e.px); break;
    case K::KeyDown: InjectKey(e.key, true); break;
    case K::KeyUp: InjectKey(e.key, false); break;
    case K::KeyRepeat: InjectKeyRepeat(e.key); break;
    case K::Text: InjectText(e.text); break;
    case K::Resize: InjectResize(e.size.x, e.size.y); break;
    case K::Focus: InjectFocus(e.on); break;
    case K::Minimised: InjectMinimised(e.on); break;
    case K::WillEnterBackground: InjectWillEnterBackground(); break;
    case K::DidEnterForeground: InjectDidEnterForeground(); break;
    case K::Quit: RequestQuit(); break;
  }
}

void Input::InjectFocus(bool focused) {
  const Recording r(*this, FlagEvent(InputEvent::Kind::Focus, focused));
  // Keys released elsewhere never arrive: stop the worker now.
  if (!focused) ReleaseAll();
  // Must be set before ApplyPause, which reads it through AppPaused.
  _focused = focused;
  ApplyPause();
}

void Input::InjectMinimised(bool minimised) {
  const Recording r(*this, FlagEvent(InputEvent::Kind::Minimised, minimised));
  if (minimised) ReleaseAll();
  _minimised = minimised;
  // Focus and minimised are separate flags: a restored window stays paused until the focus is back
  // as well.
  ApplyPause();
}

void Input::InjectWillEnterBackground() {
  const Recording r(*this, FlagEvent(InputEvent::Kind::WillEnterBackground, true));
  ReleaseAll();
  // Raised while _background is still false, so the handlers run before this call pauses the
  // world, and after the keys and pointer were let go.
  OnWillEnterBackground.Invoke();
  _background = true;
  ApplyPause();
}

void Input::InjectDidEnterForeground() {
  const Recording r(*this, FlagEvent(InputEvent::Kind::DidEnterForeground, true));
  _background = false;
  ApplyPause();
}

void Input::ApplyPause() {
  // Without a world the flags are still kept, and the next call that finds one applies them.
  if (World* world = World::CurrentOrNull()) world->SetPaused(AppPaused());
}

void Input::InjectPointerDown(glm::vec2 px) {
  const Recording r(*this, PointerEvent(InputEvent::Kind::PointerDown, px));
  // The pointer state is stored before the UI is told, so a handler that asks for PointerPosition
  // or PointerHeld gets the new values.
  _pointer = px;
  _pointerHeld = true;
  Ui().PointerDown(px);
}

void Input::InjectPointerMove(glm::vec2 px) {
  const Recording r(*this, PointerEvent(InputEvent::Kind::PointerMove, px));
  _pointer = px;
  Ui().PointerMove(px);
}

void Input::InjectPointerUp(glm::vec2 px) {
  const Recording r(*this, PointerEvent(InputEvent::Kind::PointerUp, px));
  _pointer = px;
  _pointerHeld = false;
  Ui().PointerUp(px);
}

void Input::InjectKey(Key key, bool down) {
  int i = static_cast<int>(key);
  // Refuses Unknown (0) and anything from Count up, which would index outside _keys. A refused key
  // is not recorded either.
  if (i <= 0 || i >= static_cast<int>(Key::Count)) return;
  const Recording r(*this, KeyEvent(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, key));
  _keys[i] = down;
  Ui().KeyEvent(key, down);
}

void Input::InjectKeyRepeat(Key key) {
  int i = static_cast<int>(key);
  if (i <= 0 || i >= static_cast<int>(Key::Count)) return;
  const Recording r(*this, KeyEvent(InputEvent::Kind::KeyRepeat, key));
  // Sent to the UI as a press, but _keys is left alone, so a repeat never makes a key count as
  // held.
  Ui().KeyEvent(key, true);
}

void Input::InjectText(std::string_view utf8) {
  // The event, with its copy of the text, is built only when the recorder will be told of it.
  if (_recorder && _handling == 0) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = std::string(utf8);
    const Recording r(*this, e);
    Ui().TextInput(utf8);
    return;
  }
  // This blank event never reaches the recorder, because there is none or the call is nested. The
  // object is here only to keep the count right.
  const Recording r(*this, InputEvent{});
  Ui().TextInput(utf8);
}

void Input::InjectResize(int w, int h) {
  if (w <= 0 || h <= 0) return;
  InputEvent e;
  e.kind = InputEvent::Kind::Resize;
  e.size = {w, h};
  const Recording r(*this, e);
  if (Display* d = CurrentDisplay()) {
    d->OnResize(w, h);
    // The size is read back from the display after OnResize, so the UI uses the same numbers as
    // WindowToPixels.
    Ui().SetScreenSize(d->Width(), d->Height());
    return;
  }
  Ui().SetScreenSize(w, h);
}

bool Input::IsKeyDown(Key key) const {
  int i = static_cast<int>(key);
  return i > 0 && i < static_cast<int>(Key::Count) && _keys[i];
}

void Input::ReleaseAll() {
  // Keys are cleared without a KeyEvent to the UI; only the pointer gets a release there.
  for (bool& k : _keys) k = false;
  // Releases at the last known position. InjectPointerUp clears _pointerHeld, so calling this
  // twice sends one release.
  if (_pointerHeld) InjectPointerUp(_pointer);
  // A finger still on the glass no longer matches, so its later motion and lift are ignored until
  // a new finger goes down.
  _fingerActive = false;
  _finger = -1;
}

}  // namespace Engine
