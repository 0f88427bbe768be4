#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/joystick.h"
#include "platform/ui/vertical_layout.h"
#include "platform/ui/widget.h"
#include "platform/ui/world_label.h"

#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace Engine {

Rect PlaceRect(const Widget& w, const Rect& parent, float scale);

// --- the process-wide ImGui context and font atlas -------------------------------------
namespace {
constexpr float kFontSizes[] = {20.0f, 32.0f, 48.0f, 72.0f, 108.0f};
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct FontAtlas {
  ImFont* fonts[std::size(kFontSizes)] = {};
  int count = 0;
  bool ttf = false;
};

FontAtlas& Fonts() {
  static FontAtlas atlas;
  static bool made = false;
  if (made) return atlas;
  made = true;
  if (!ImGui::GetCurrentContext()) ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // developer windows keep no layout file
  io.LogFilename = nullptr;
  if (FILE* f = std::fopen(kFontPath, "rb")) {
    std::fclose(f);
    for (float px : kFontSizes) {
      ImFontConfig cfg;
      cfg.OversampleH = px > 40 ? 1 : 2;
      cfg.OversampleV = 1;
      cfg.PixelSnapH = true;
      if (ImFont* font = io.Fonts->AddFontFromFileTTF(kFontPath, px, &cfg)) atlas.fonts[atlas.count++] = font;
    }
    atlas.ttf = atlas.count > 0;
  }
  if (!atlas.ttf) {
    std::fprintf(stderr, "ui: %s not found, using ImGui's built-in font\n", kFontPath);
    atlas.fonts[0] = io.Fonts->AddFontDefault();
    atlas.count = 1;
  }
  unsigned char* pixels;
  int w, h;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas; the renderer uploads it
  io.FontDefault = atlas.fonts[0];
  return atlas;
}

ImU32 Scale(ImU32 c, const glm::vec4& tint) {
  float r = float((c >> IM_COL32_R_SHIFT) & 0xFF) * tint.r;
  float g = float((c >> IM_COL32_G_SHIFT) & 0xFF) * tint.g;
  float b = float((c >> IM_COL32_B_SHIFT) & 0xFF) * tint.b;
  float a = float((c >> IM_COL32_A_SHIFT) & 0xFF) * tint.a;
  auto q = [](float v) { return ImU32(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
  return (q(r) << IM_COL32_R_SHIFT) | (q(g) << IM_COL32_G_SHIFT) | (q(b) << IM_COL32_B_SHIFT) |
         (q(a) << IM_COL32_A_SHIFT);
}
}  // namespace

ImFont* UiSystem::FontFor(float pixelSize) {
  FontAtlas& a = Fonts();
  for (int i = 0; i < a.count; ++i)
    if (a.fonts[i]->FontSize >= pixelSize * 0.95f) return a.fonts[i];
  return a.fonts[a.count - 1];
}

glm::vec2 UiSystem::MeasureText(std::string_view text, float pixelSize) {
  if (text.empty() || pixelSize <= 0) return {0, pixelSize > 0 ? pixelSize : 0};
  ImFont* f = FontFor(pixelSize);
  ImVec2 s = f->CalcTextSizeA(pixelSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
  return {s.x, s.y};
}

bool UiSystem::UsingTtfFont() { return Fonts().ttf; }

// --- the system ----------------------------------------------------------------------
struct UiSystem::DrawState {
  ImDrawList list{nullptr};
  ImDrawData data;
  std::vector<ImDrawList*> lists;
};

UiSystem::UiSystem() : _draw(std::make_unique<DrawState>()) {
  Fonts();
  _draw->list._Data = ImGui::GetDrawListSharedData();
  TryRegisterOverlay();
}

UiSystem::~UiSystem() = default;

void UiSystem::SetScreenSize(int w, int h) {
  _screen = {std::max(1, w), std::max(1, h)};
  _layoutValid = false;
}

float UiSystem::ReferenceScale() const {
  float sw = float(_screen.x) / 1080.0f, sh = float(_screen.y) / 1920.0f;
  return std::sqrt(sw * sh);
}

void UiSystem::TryRegisterOverlay() {
  if (_overlayRegistered) return;
  if (World* w = World::CurrentOrNull())
    if (auto* r = w->FindModule<Renderer>()) {
      r->SetOverlaySource([this] { return BuildDrawData(); });
      _overlayRegistered = true;
    }
}

void UiSystem::OnFrame(FramePhase phase, float dt) {
  if (phase == FramePhase::Input) TryRegisterOverlay();
  if (phase == FramePhase::LateSimulation) Layout();
}

void UiSystem::EnsureLayout() {
  long frame = World::Current().FrameCount();
  if (!_layoutValid || frame != _layoutFrame) Layout();
}

void UiSystem::Layout() {
  _entries.clear();
  _canvases.clear();
  World::Current().FindObjectsOfType<Canvas>(_canvases);
  // Nested canvases lay out as widgets of their outer canvas.
  std::erase_if(_canvases, [](Canvas* c) {
    Transform* p = c->GetTransform().Parent();
    return !c->Enabled() || (p && p->GetGameObject()->GetComponentInParent<Canvas>());
  });
  std::stable_sort(_canvases.begin(), _canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->SortOrder < b->SortOrder; });
  Rect screen{0, 0, float(_screen.x), float(_screen.y)};
  for (Canvas* c : _canvases) Visit(c->GetTransform(), screen, Affine2{}, 1.0f, true, true, c->ScaleFactor());
  _layoutFrame = World::Current().FrameCount();
  _layoutValid = true;
}

void UiSystem::Visit(Transform& t, const Rect& parent, const Affine2& parentM, float alpha, bool interactable,
                     bool blocks, float scale) {
  GameObject* go = t.GetGameObject();
  if (!go->ActiveInHierarchy() || go->IsDestroyed()) return;
  if (auto* g = go->GetComponent<CanvasGroup>(); g && g->Enabled()) {
    alpha *= std::clamp(g->Alpha, 0.0f, 1.0f);
    interactable = interactable && g->Interactable;
    blocks = blocks && g->BlocksRaycasts;
  }
  Rect rect = parent;
  Affine2 m = parentM;
  Widget* w = go->GetComponent<Widget>();
  if (w && w->Enabled()) {
    VerticalLayout* layout = go->GetComponent<VerticalLayout>();
    if (layout && !layout->Enabled()) layout = nullptr;
    if (dynamic_cast<Canvas*>(w) && &t == &w->GetTransform() && !t.Parent()) {
      rect = parent;
      m = {};
    } else {
      if (layout && layout->FitHeightToContent) w->SizeDelta.y = layout->ContentHeight();
      rect = PlaceRect(*w, parent, scale);
      m = parentM * w->OwnTransform(rect);
    }
    if (layout) layout->Arrange(rect, scale);
    _entries.push_back(Entry{w, rect, m, alpha, scale, interactable, blocks});
  }
  for (Transform* c : t.Children()) Visit(*c, rect, m, alpha, interactable, blocks, scale);
}

Widget* UiSystem::HitTest(glm::vec2 px) {
  EnsureLayout();
  for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
    Widget* w = it->widget;
    if (!it->blocks || !w->RaycastTarget || !w->IsActiveAndEnabled()) continue;
    if (dynamic_cast<Joystick*>(w)) continue;  // joysticks take only presses nothing else took
    if (!it->toScreen.Invertible()) continue;
    if (w->HitLocal(it->toScreen.Inverse().Apply(px), it->rect)) return w;
  }
  return nullptr;
}

IPointerHandler* UiSystem::HandlerFor(Widget* w) const {
  for (Transform* t = &w->GetTransform(); t; t = t->Parent()) {
    GameObject* go = t->GetGameObject();
    for (auto& c : go->Components())
      if (auto* h = dynamic_cast<IPointerHandler*>(c.get()); h && c->IsActiveAndEnabled()) return h;
    if (go->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

bool UiSystem::PointerDown(glm::vec2 px) {
  if (_pressed) PointerUp(_lastPos);  // a lost release: end the old press first
  Layout();  // presses are rare: hit what is there now, groups and flags changed this frame included
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(px.x, px.y);
  if (!OnDeveloperGui.Empty() && io.WantCaptureMouse) {
    io.MouseDown[0] = true;
    return true;
  }
  _pressed = true;
  _pressPos = _lastPos = px;
  PointerEvent e{px, {0, 0}, px};
  Widget* hit = HitTest(px);
  IPointerHandler* handler = hit ? HandlerFor(hit) : nullptr;
  if (InputField* f = _focus.Get(); f && handler != static_cast<IPointerHandler*>(f)) f->DeactivateInputField();
  if (hit) {
    _pressedWidget = hit;
    _pressedHandler = handler;
    _pressedHandlerOwner = dynamic_cast<Component*>(handler);
    if (handler) handler->OnPointerDown(e);
    return true;
  }
  for (auto& ref : _joysticks)
    if (Joystick* j = ref.Get(); j && j->IsActiveAndEnabled() && j->InActiveArea(px)) {
      _pressedJoystick = j;
      j->OnPointerDown(e);
      return true;
    }
  return false;
}

void UiSystem::PointerMove(glm::vec2 px) {
  ImGui::GetIO().MousePos = ImVec2(px.x, px.y);
  if (!_pressed) return;
  PointerEvent e{px, px - _lastPos, _pressPos};
  _lastPos = px;
  if (_pressedHandler && _pressedHandlerOwner) _pressedHandler->OnDrag(e);
  if (Joystick* j = _pressedJoystick.Get()) j->OnDrag(e);
}

void UiSystem::PointerUp(glm::vec2 px) {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(px.x, px.y);
  io.MouseDown[0] = false;
  if (!_pressed) return;
  _pressed = false;
  PointerEvent e{px, px - _lastPos, _pressPos};
  _lastPos = px;
  IPointerHandler* handler = _pressedHandlerOwner ? _pressedHandler : nullptr;
  _pressedHandler = nullptr;
  _pressedHandlerOwner.Reset();
  Widget* pressed = _pressedWidget.Get();
  _pressedWidget.Reset();
  if (handler) {
    handler->OnPointerUp(e);
    Widget* hit = HitTest(px);
    if (pressed && hit && HandlerFor(hit) == handler) handler->OnPointerClick(e);
  }
  if (Joystick* j = _pressedJoystick.Get()) {
    _pressedJoystick.Reset();
    j->OnPointerUp(e);
  }
}

void UiSystem::KeyEvent(Key key, bool down) {
  if (!down) return;
  if (InputField* f = _focus.Get()) f->OnKey(key);
}

void UiSystem::TextInput(std::string_view utf8) {
  if (InputField* f = _focus.Get()) f->OnTextInput(utf8);
}

void UiSystem::SetFocus(InputField* field) {
  InputField* old = _focus.Get();
  if (old == field) return;
  _focus = field;
  if (old) old->DeactivateInputField();
  OnTextInputActive.Invoke(field != nullptr);
}

InputField* UiSystem::Focused() const { return _focus.Get(); }

void UiSystem::Register(Joystick* j) {
  for (auto& r : _joysticks)
    if (r.Get() == j) return;
  std::erase_if(_joysticks, [](const ObjectRef<Joystick>& r) { return !r; });
  _joysticks.emplace_back(j);
}
void UiSystem::Unregister(Joystick* j) {
  std::erase_if(_joysticks, [j](const ObjectRef<Joystick>& r) { return !r || r.RawPtr() == j; });
}
void UiSystem::Register(WorldLabel* l) {
  std::erase_if(_labels, [](const ObjectRef<WorldLabel>& r) { return !r; });
  _labels.emplace_back(l);
}
void UiSystem::Unregister(WorldLabel* l) {
  std::erase_if(_labels, [l](const ObjectRef<WorldLabel>& r) { return !r || r.RawPtr() == l; });
}

glm::vec2 UiSystem::Project(glm::vec3 world, bool* inFront) const {
  if (_projector) return _projector(world, inFront);
  if (Camera* cam = Camera::Main()) return cam->WorldToScreenPoint(world, inFront);
  if (inFront) *inFront = false;
  return {0, 0};
}

// --- drawing ---------------------------------------------------------------------------
ImDrawData* UiSystem::BuildDrawData() {
  World& world = World::Current();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(_screen.x), float(_screen.y));
  io.DeltaTime = std::max(world.Delta(), 1.0f / 1000.0f);
  ImGui::NewFrame();
  OnDeveloperGui.Invoke();
  ImGui::Render();
  ImDrawData* tools = ImGui::GetDrawData();

  Layout();
  ImDrawList& list = _draw->list;
  list._ResetForNewFrame();
  list.Flags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill;
  list.PushClipRect(ImVec2(0, 0), io.DisplaySize);
  list.PushTextureID(io.Fonts->TexID);

  float labelScale = ReferenceScale();
  for (auto& ref : _labels)
    if (WorldLabel* l = ref.Get(); l && l->IsActiveAndEnabled()) l->Draw(&list, labelScale);

  // Tints compose down the hierarchy: a disabled button greys its label too.
  UiDrawContext ctx{&list, this, {}, 1.0f, world.TimeSinceStart()};
  for (const Entry& e : _entries) {
    glm::vec4 tint = e.widget->StateTint;
    for (Transform* p = e.widget->GetTransform().Parent(); p; p = p->Parent())
      if (Widget* pw = p->GetGameObject()->GetComponent<Widget>()) { tint *= pw->StateTint; }
    tint.a *= e.alpha;
    if (tint.a <= 0.001f) continue;
    int vtx0 = list.VtxBuffer.Size;
    ctx.rect = e.rect;
    ctx.scale = e.scale;
    e.widget->Draw(ctx);
    bool move = !e.toScreen.IsIdentity();
    bool recolour = tint != glm::vec4(1.0f);
    if (!move && !recolour) continue;
    for (int i = vtx0; i < list.VtxBuffer.Size; ++i) {
      ImDrawVert& v = list.VtxBuffer[i];
      if (move) {
        glm::vec2 p = e.toScreen.Apply({v.pos.x, v.pos.y});
        v.pos = ImVec2(p.x, p.y);
      }
      if (recolour) v.col = Scale(v.col, tint);
    }
  }
  list.PopTextureID();
  list.PopClipRect();

  ImDrawData& d = _draw->data;
  _draw->lists.clear();
  if (list.CmdBuffer.Size > 0 && list.IdxBuffer.Size > 0) _draw->lists.push_back(&list);
  if (tools && tools->Valid)
    for (int i = 0; i < tools->CmdListsCount; ++i) _draw->lists.push_back(tools->CmdLists[i]);
  d = ImDrawData();
  d.Valid = true;
  d.CmdLists = _draw->lists.data();
  d.CmdListsCount = int(_draw->lists.size());
  for (ImDrawList* l : _draw->lists) {
    d.TotalVtxCount += l->VtxBuffer.Size;
    d.TotalIdxCount += l->IdxBuffer.Size;
  }
  d.DisplayPos = ImVec2(0, 0);
  d.DisplaySize = io.DisplaySize;
  d.FramebufferScale = ImVec2(1, 1);
  return &d;
}

}  // namespace Engine
