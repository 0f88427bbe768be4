#pragma once
// The widget facility: owns the ImGui context (font atlas, text measurement, draw lists),
// lays the canvases out each frame, routes pointer, key and text events to the widgets and
// builds the ImDrawData the renderer draws over the 3D view. Headless there is nothing to
// draw but layout and hit testing run the same.
//
//   auto& ui = Engine::World::Current().Module<Engine::UiSystem>();
//   ui.SetScreenSize(540, 960);
//   ui.PointerDown({270, 800}); ui.PointerUp({270, 800});  // normally from Engine::Input
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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
class VerticalLayout;
class CanvasGroup;
class Transform;
struct OutlineSet;

class UiSystem : public WorldModule {
 public:
  UiSystem();
  ~UiSystem() override;

  void SetScreenSize(int w, int h);
  glm::ivec2 ScreenSize() const { return _screen; }
  /// Pixels per reference unit for world labels (the canvases' 1080 × 1920 rule, blended).
  float ReferenceScale() const;

  // --- frame -------------------------------------------------------------------------
  /// Brings every widget's rectangle up to date; runs each frame (late), before pointer
  /// routing and before drawing, and may be called by tests. Only what changed is placed
  /// again: a widget whose rect fields, scale, rotation, group or layout differ from the last
  /// pass, with its subtree (and its layout parents). Widgets and canvases appearing or going,
  /// a reparented or reordered object, or a new screen size lay everything out again.
  void Layout();
  /// Builds the overlay: world labels, then canvases by sort order, then developer windows.
  ImDrawData* BuildDrawData();
  /// The next layout places everything again (widgets call it when they appear or go).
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
  /// Room for `count` labels at once (the level's), so that a label shown for the first time
  /// in play allocates nothing.
  void ReserveLabels(std::size_t count) { _labels.reserve(count); }
  void Unregister(WorldLabel* l);
  void Register(Canvas* c);
  void Unregister(Canvas* c);

  /// Screen rectangles world labels keep clear of: the bounds of every shown widget marked
  /// KeepsWorldLabelsClear, as of the latest layout.
  const std::vector<Rect>& LabelKeepOuts();
  /// Pixels world labels keep from the screen's edges.
  float LabelEdgeMargin() const { return 8.0f * ReferenceScale(); }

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
  /// The outline rings baked into the atlas for `font` (one of FontFor's) whose width over the
  /// font's size is nearest `ratio`, or null when none is near enough (see font_outline.h).
  static const OutlineSet* OutlineFor(const ImFont* font, float ratio);

  std::size_t LaidOutWidgetCount() const { return _entries.size(); }
  /// Makes room to lay out `widgets` objects at once without growing (the constructor makes
  /// room for kWidgetRoom).
  void Reserve(std::size_t widgets);
  static constexpr std::size_t kWidgetRoom = 512;  // the level lays out about 80
  /// Widgets the last Layout call placed: 0 when nothing changed since the one before.
  std::size_t WidgetsPlacedByLastLayout() const { return _placed; }

 private:
  struct Entry {
    Widget* widget;
    Rect rect;          ///< untransformed
    Affine2 toScreen;   ///< includes the widget's own scale and rotation
    float alpha;
    float scale;        ///< pixels per reference unit of its canvas
    bool interactable;
    bool blocks;
    bool joystick;      ///< takes only presses nothing else took
    std::uint32_t node;
  };
  /// What a node's placement was made from, kept to see what changed since.
  struct Inputs {
    glm::vec2 anchorMin{0}, anchorMax{0}, pivot{0}, position{0}, size{0};
    float stateScale = 1;
    glm::vec3 localScale{1};
    glm::quat rotation{1, 0, 0, 0};
    float groupAlpha = 1;
    bool groupInteractable = true, groupBlocks = true;
    float canvasScale = 1;
    float layoutPad[4] = {0, 0, 0, 0};
    float layoutSpacing = 0;
    int layoutAlignment = 0;
    unsigned layoutFlags = 0;
    bool operator==(const Inputs&) const = default;
  };
  /// One visited object under a canvas, in drawing (pre)order.
  struct Node {
    ObjectId object;           ///< checked before the pointers: a plain object may go unannounced
    Transform* transform;
    Transform* parent;
    std::uint32_t childCount;
    std::uint32_t indexInParent;
    std::int32_t parentNode;   ///< -1 at a canvas
    std::uint32_t end;         ///< one past the subtree's last node
    std::int32_t entry;        ///< -1 without an enabled widget
    std::uint32_t firstEntry;  ///< entries of the subtree start here
    Widget* widget;            ///< enabled widget, or null
    Widget* tintWidget;        ///< first widget, enabled or not: its state tint composes down
    VerticalLayout* layout;    ///< enabled, or null
    CanvasGroup* group;        ///< enabled, or null
    Canvas* rootCanvas;        ///< the canvas this node is the root of, or null
    bool dirty;
    // What the parent passed down.
    Rect parentRect;
    Affine2 parentM;
    float alpha, scale;
    bool interactable, blocks;
    Inputs seen;
  };
  void FullLayout();
  void Visit(Transform& t, std::int32_t parentNode, std::uint32_t indexInParent, const Rect& parent,
             const Affine2& parentM, float alpha, bool interactable, bool blocks, float scale);
  /// Places node i again from its kept parent inputs; its subtree follows.
  void Place(std::uint32_t i);
  /// Node i's own rectangle, map and group flags into its entry, and its inputs kept.
  void PlaceSelf(std::uint32_t i);
  /// The node's group applied to what its children inherit.
  void PassDown(const Node& n, float& alpha, bool& interactable, bool& blocks) const;
  Inputs ReadInputs(const Node& n) const;
  bool StructureHolds(const Node& n) const;
  IPointerHandler* HandlerFor(Widget* w) const;
  bool EntryInteractable(const Widget* w) const;
  void EnsureLayout();
  void TryRegisterOverlay();
  friend class Widget;

  glm::ivec2 _screen{540, 960};
  std::vector<Entry> _entries;
  std::vector<Node> _nodes;
  std::vector<glm::vec4> _tints;  ///< per node, composed down the hierarchy while drawing
  std::vector<Canvas*> _canvases; ///< registered (enabled) canvases by sort order, then registration
  std::vector<int> _canvasOrder;  ///< the sort orders _canvases was sorted by
  long _layoutFrame = -1;
  bool _layoutValid = false;
  unsigned _layoutSerial = 0;     ///< counts layouts that placed something
  unsigned _keepOutSerial = ~0u;  ///< the layout _labelKeepOuts were taken from
  std::vector<Rect> _labelKeepOuts;
  std::size_t _placed = 0;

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
