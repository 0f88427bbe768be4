#pragma once
// The widget facility: owns the ImGui context (font atlas, text measurement, draw lists),
// lays the canvases out each frame, routes pointer, key and text events to the widgets and
// builds the ImDrawData the renderer draws over the 3D view. Headless there is nothing to
// draw but layout and hit testing run the same.
//
//   auto& ui = Engine::World::Current().Module<Engine::UiSystem>();
//   ui.SetScreenSize(540, 960);
//   ui.PointerDown({270, 800}); ui.PointerUp({270, 800});  // normally from Engine::Input
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/core/world.h"
#include "platform/input/keys.h"
#include "platform/ui/rect.h"

struct ImDrawData;
struct ImDrawList;
struct ImFont;

namespace Engine {

class Widget;
class Canvas;
class Joystick;
class InputField;
class WorldLabel;
class IPointerHandler;

class UiSystem : public WorldModule {
 public:
  UiSystem();
  ~UiSystem() override;

  void SetScreenSize(int w, int h);
  glm::ivec2 ScreenSize() const { return _screen; }
  /// Pixels per reference unit for world labels (the canvases' 1080 × 1920 rule, blended).
  float ReferenceScale() const;

  // --- frame -------------------------------------------------------------------------
  /// Resolves layout groups and every widget's rectangle; runs each frame (late) and before
  /// pointer routing, and may be called by tests.
  void Layout();
  /// Builds the overlay: world labels, then canvases by sort order, then developer windows.
  ImDrawData* BuildDrawData();
  /// The next hit test lays out again (widgets call it when they appear or go).
  void Invalidate() { _layoutValid = false; }
  void OnFrame(FramePhase phase, float dt) override;

  // --- events (from Engine::Input, the autopilot or tests) ----------------------------
  /// Returns true when a widget or a joystick took the press.
  bool PointerDown(glm::vec2 px);
  void PointerMove(glm::vec2 px);
  void PointerUp(glm::vec2 px);
  bool PointerPressed() const { return _pressed; }
  void KeyEvent(Key key, bool down);
  void TextInput(std::string_view utf8);

  /// Topmost widget under a point that takes raycasts, or null.
  Widget* HitTest(glm::vec2 px);

  // --- focus ---------------------------------------------------------------------------
  void SetFocus(InputField* field);
  InputField* Focused() const;
  /// Raised when text entry starts (true) or ends, so a window can show its keyboard.
  Signal<bool> OnTextInputActive;

  // --- registration (widgets call these) ------------------------------------------------
  void Register(Joystick* j);
  void Unregister(Joystick* j);
  void Register(WorldLabel* l);
  void Unregister(WorldLabel* l);

  /// World-to-window projection for world labels; by default the main camera's.
  using Projector = std::function<glm::vec2(glm::vec3 world, bool* inFront)>;
  void SetProjector(Projector p) { _projector = std::move(p); }
  glm::vec2 Project(glm::vec3 world, bool* inFront) const;

  /// Developer windows (cheat panel): called between ImGui::NewFrame and ImGui::Render.
  Signal<> OnDeveloperGui;

  // --- text ------------------------------------------------------------------------------
  /// Atlas font best suited to a pixel size.
  static ImFont* FontFor(float pixelSize);
  static glm::vec2 MeasureText(std::string_view text, float pixelSize);
  /// False when the TTF could not be loaded and ImGui's own font stands in.
  static bool UsingTtfFont();

  std::size_t LaidOutWidgetCount() const { return _entries.size(); }

 private:
  struct Entry {
    Widget* widget;
    Rect rect;          ///< untransformed
    Affine2 toScreen;   ///< includes the widget's own scale and rotation
    float alpha;
    float scale;        ///< pixels per reference unit of its canvas
    bool interactable;
    bool blocks;
  };
  void Visit(Transform& t, const Rect& parent, const Affine2& parentM, float alpha, bool interactable,
             bool blocks, float scale);
  IPointerHandler* HandlerFor(Widget* w) const;
  bool EntryInteractable(const Widget* w) const;
  void EnsureLayout();
  void TryRegisterOverlay();
  friend class Widget;

  glm::ivec2 _screen{540, 960};
  std::vector<Entry> _entries;
  std::vector<Canvas*> _canvases;
  long _layoutFrame = -1;
  bool _layoutValid = false;

  bool _pressed = false;
  glm::vec2 _pressPos{0}, _lastPos{0};
  ObjectRef<Widget> _pressedWidget;
  IPointerHandler* _pressedHandler = nullptr;
  ObjectRef<Component> _pressedHandlerOwner;
  ObjectRef<Joystick> _pressedJoystick;

  ObjectRef<InputField> _focus;
  std::vector<ObjectRef<Joystick>> _joysticks;
  std::vector<ObjectRef<WorldLabel>> _labels;
  Projector _projector;
  bool _overlayRegistered = false;

  struct DrawState;
  std::unique_ptr<DrawState> _draw;
};

}  // namespace Engine
