/*
 * Lays out the widgets, routes pointer, key and text input to them, and builds the draw data that
 * the Renderer fetches through a callback. Layout keeps two flat lists in drawing order: _nodes,
 * one record per placed object, and _entries, one per widget. Drawing walks _entries forwards and
 * HitTest walks it backwards, so what is painted last is hit first. The press and the focus are
 * held in object references between events. The font atlas, with its baked outlines, is made once
 * per process and shared.
 */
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
#include "platform/ui/font_outline.h"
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
// Must stay in ascending order: FontFor takes the first size that is large enough.
constexpr float kFontSizes[] = {20.0f, 32.0f, 48.0f, 72.0f, 108.0f};
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Loaded fonts fill the slots from 0 without gaps, so a size that fails to load shifts the later
// ones down; `outlines` uses the same index as `fonts`.
struct FontAtlas {
  ImFont* fonts[std::size(kFontSizes)] = {};
  int count = 0;
  bool ttf = false;
  /// Per font, the outline rings of each baked ratio.
  OutlineSet outlines[std::size(kFontSizes)][kBakedOutlineRatios.size()];
};

// Texels a glyph's ring keeps beyond the ring's width on each side (a row, or a column of the
// narrow texels of a horizontally oversampled font, for each pixel).
int RingPad(float radius) { return int(std::ceil(radius)) + 2; }

/// Rings for every printable ASCII glyph of every font, for each baked ratio, packed into the
/// atlas beside the glyphs: the atlas is built once to learn the glyphs' sizes, then again
/// with room for their rings, which are drawn from the glyphs.
void BakeOutlines(FontAtlas& atlas, ImFontAtlas& fonts) {
  // Ties a reserved rectangle to its glyph, since the ring can be drawn only after the second
  // build has placed both.
  struct Planned {
    int font, set, rect;
    ImWchar codepoint;
  };
  std::vector<Planned> planned;
  // The atlas's width is chosen from the glyphs alone: wider for the rings, which take about
  // four times the glyphs' room, and only as tall as they need.
  fonts.TexDesiredWidth = 2048;
  fonts.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  fonts.Build();
  for (int i = 0; i < atlas.count; ++i) {
    ImFont* font = atlas.fonts[i];
    const ImFontConfig& cfg = *font->ConfigData;
    for (std::size_t j = 0; j < kBakedOutlineRatios.size(); ++j) {
      atlas.outlines[i][j].ratio = kBakedOutlineRatios[j];
      // For a radius of 3.2 pixels the padding is ceil(3.2) + 2 = 6.
      const int pad = RingPad(kBakedOutlineRatios[j] * font->FontSize);
      for (ImWchar c = 0x21; c < 0x7F; ++c) {
        const ImFontGlyph* g = font->FindGlyphNoFallback(c);
        if (!g || !g->Visible) continue;
        // The size in texels is recovered from the texture coordinates. Oversampling stretches the
        // bitmap sideways, so just the horizontal padding is multiplied by it: a 20 by 24 texel
        // glyph with padding 6 and oversampling 2 needs 20 + 2 * 6 * 2 = 44 by 24 + 12 = 36.
        const int w = int(std::lround((g->U1 - g->U0) * float(fonts.TexWidth)));
        const int h = int(std::lround((g->V1 - g->V0) * float(fonts.TexHeight)));
        planned.push_back({i, int(j), fonts.AddCustomRectRegular(w + 2 * pad * cfg.OversampleH, h + 2 * pad), c});
      }
    }
  }
  // The second build packs the atlas anew, so texture coordinates from the first no longer hold;
  // the loop below looks the glyphs up again.
  fonts.Build();
  unsigned char* pixels = nullptr;
  int tw = 0, th = 0;
  fonts.GetTexDataAsAlpha8(&pixels, &tw, &th);
  for (const Planned& p : planned) {
    ImFont* font = atlas.fonts[p.font];
    const int ox = font->ConfigData->OversampleH;
    const float radius = kBakedOutlineRatios[std::size_t(p.set)] * font->FontSize;
    const int pad = RingPad(radius);
    const ImFontGlyph* g = font->FindGlyphNoFallback(p.codepoint);
    const ImFontAtlasCustomRect* r = fonts.GetCustomRectByIndex(p.rect);
    // A glyph skipped here keeps `baked` false, and its outline is drawn from offset copies
    // instead.
    if (!g || !r->IsPacked()) continue;
    const int gx = int(std::lround(g->U0 * float(tw))), gy = int(std::lround(g->V0 * float(th)));
    const int gw = int(std::lround(g->U1 * float(tw))) - gx, gh = int(std::lround(g->V1 * float(th))) - gy;
    if (gw + 2 * pad * ox != r->Width || gh + 2 * pad != r->Height) continue;  // not the glyph planned for
    // Source and destination lie in the same atlas bitmap, so both use its full width as row
    // stride.
    FontOutline::BakeRing(pixels + gy * tw + gx, tw, gw, gh, 1.0f / float(ox), radius, pad * ox, pad,
                          pixels + r->Y * tw + r->X, tw);
    OutlineGlyph& o = atlas.outlines[p.font][p.set].glyphs[p.codepoint];
    // These corners are in font pixels and not texels, so the padding goes in without the
    // oversampling factor.
    o.x0 = g->X0 - float(pad);
    o.y0 = g->Y0 - float(pad);
    o.x1 = g->X1 + float(pad);
    o.y1 = g->Y1 + float(pad);
    ImVec2 uv0, uv1;
    fonts.CalcCustomRectUV(r, &uv0, &uv1);
    o.u0 = uv0.x;
    o.v0 = uv0.y;
    o.u1 = uv1.x;
    o.v1 = uv1.y;
    o.baked = true;
  }
}

// The first caller creates the ImGui context if there is none, loads the fonts and builds the
// atlas; later calls return the finished one. FontFor, MeasureText and OutlineFor come through
// here and so work before a UiSystem exists.
FontAtlas& Fonts() {
  static FontAtlas atlas;
  static bool made = false;
  if (made) return atlas;
  made = true;
  if (!ImGui::GetCurrentContext()) ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // developer windows keep no layout file
  io.LogFilename = nullptr;
  // The file is opened as a test first, because ImGui asserts on a font file it cannot load.
  if (FILE* f = std::fopen(kFontPath, "rb")) {
    std::fclose(f);
    for (float px : kFontSizes) {
      ImFontConfig cfg;
      // The 20 and 32 pixel fonts get double horizontal resolution; from 48 up one texel per pixel
      // is used, which saves atlas room.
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
  if (atlas.ttf) BakeOutlines(atlas, *io.Fonts);
  unsigned char* pixels;
  int w, h;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);  // builds the atlas; the renderer uploads it
  io.FontDefault = atlas.fonts[0];
  return atlas;
}

// Multiplies a packed colour by a tint, channel by channel. The clamp keeps a tint above 1 from
// spilling into the neighbouring channel: 200 * 1.5 = 300 becomes 255, while 200 * 0.5 gives 100.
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

// Accepts enlarging a font by about 5 %: 50 px text uses the 48 px font, as 48 >= 47.5, but 51 px
// needs 48.45 and moves on to 72. Sizes beyond the largest font stretch that one.
ImFont* UiSystem::FontFor(float pixelSize) {
  FontAtlas& a = Fonts();
  for (int i = 0; i < a.count; ++i)
    if (a.fonts[i]->FontSize >= pixelSize * 0.95f) return a.fonts[i];
  return a.fonts[a.count - 1];
}

glm::vec2 UiSystem::MeasureText(std::string_view text, float pixelSize) {
  // Empty text has no width but keeps the height of a line, so an empty label still aligns like a
  // filled one.
  if (text.empty() || pixelSize <= 0) return {0, pixelSize > 0 ? pixelSize : 0};
  ImFont* f = FontFor(pixelSize);
  ImVec2 s = f->CalcTextSizeA(pixelSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
  return {s.x, s.y};
}

bool UiSystem::UsingTtfFont() { return Fonts().ttf; }

// Returns null for a font that is not in this atlas; DrawOutlinedText then draws its outline from
// offset copies.
const OutlineSet* UiSystem::OutlineFor(const ImFont* font, float ratio) {
  FontAtlas& a = Fonts();
  for (int i = 0; i < a.count; ++i)
    if (a.fonts[i] == font) return FontOutline::Nearest(a.outlines[i], int(kBakedOutlineRatios.size()), ratio);
  return nullptr;
}

// --- the system ----------------------------------------------------------------------
struct UiSystem::DrawState {
  ImDrawList list{nullptr};
  ImDrawData data;
  std::vector<ImDrawList*> lists;
};

UiSystem::UiSystem() : _draw(std::make_unique<DrawState>()) {
  // Room for a game's screens at once: a dialog that shows more widgets than any screen
  // before it (a longer list brought forward) does not grow the lists in play.
  Reserve(kWidgetRoom);
  Fonts();
  // The list starts without shared data because the ImGui context may not exist until Fonts() has
  // run.
  _draw->list._Data = ImGui::GetDrawListSharedData();
  // The Renderer may not be there yet; OnFrame tries again in the input phase until it is.
  TryRegisterOverlay();
}

// Defined here, where DrawState is a complete type, as the unique_ptr needs that to delete it.
UiSystem::~UiSystem() = default;

void UiSystem::Reserve(std::size_t widgets) {
  _entries.reserve(widgets);
  _nodes.reserve(widgets);
}

void UiSystem::SetScreenSize(int w, int h) {
  // At least one pixel each way, so a minimized window does not bring the reference scale down to
  // zero.
  glm::ivec2 size{std::max(1, w), std::max(1, h)};
  if (size == _screen) return;
  _screen = size;
  _layoutValid = false;
}

// The geometric mean of the two ratios to a 1080 by 1920 screen: 540 by 1920 gives sqrt(0.5 * 1) =
// 0.707.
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

// Lays out at most once per frame unless the layout was invalidated. A property changed after that
// pass goes unseen until the next one, which is why PointerDown calls Layout directly.
void UiSystem::EnsureLayout() {
  long frame = World::Current().FrameCount();
  if (!_layoutValid || frame != _layoutFrame) Layout();
}

// --- layout ----------------------------------------------------------------------------
// The placed objects sit in _nodes in drawing order, each subtree contiguous. A pass compares
// every node with what it was placed from; one that differs is placed again with its subtree,
// from the inputs its parent handed it last time, so an unchanged frame places nothing. What
// does not show in a node's inputs (widgets and canvases appearing or going, reparenting,
// reordering) either calls Invalidate or fails the structure check, and then all is placed.

void UiSystem::Register(Canvas* c) {
  if (std::find(_canvases.begin(), _canvases.end(), c) != _canvases.end()) return;
  // After the last canvas of the same or a lower order: equal orders draw in enabling order.
  auto at = std::find_if(_canvases.begin(), _canvases.end(), [c](Canvas* o) { return o->SortOrder > c->SortOrder; });
  // _canvasOrder mirrors _canvases index by index and holds the sort order last used, which Layout
  // compares to notice a change. It is updated first because inserting into _canvases may
  // invalidate `at`.
  _canvasOrder.insert(_canvasOrder.begin() + (at - _canvases.begin()), c->SortOrder);
  _canvases.insert(at, c);
  _layoutValid = false;
}

void UiSystem::Unregister(Canvas* c) {
  auto at = std::find(_canvases.begin(), _canvases.end(), c);
  if (at == _canvases.end()) return;
  // The mirror list goes first here too, while `at` still gives the index.
  _canvasOrder.erase(_canvasOrder.begin() + (at - _canvases.begin()));
  _canvases.erase(at);
  _layoutValid = false;
}

void UiSystem::Layout() {
  _placed = 0;
  _layoutFrame = World::Current().FrameCount();
  // A changed sort order re-sorts in place (stable insertion sort: nothing allocated).
  bool reorder = false;
  for (std::size_t k = 0; k < _canvases.size(); ++k) reorder = reorder || _canvases[k]->SortOrder != _canvasOrder[k];
  if (reorder) {
    for (std::size_t k = 1; k < _canvases.size(); ++k)
      for (std::size_t j = k; j > 0 && _canvases[j - 1]->SortOrder > _canvases[j]->SortOrder; --j)
        std::swap(_canvases[j - 1], _canvases[j]);
    for (std::size_t k = 0; k < _canvases.size(); ++k) _canvasOrder[k] = _canvases[k]->SortOrder;
    _layoutValid = false;
  }
  if (!_layoutValid) {
    FullLayout();
    return;
  }
  // The first loop only marks what changed, so a broken structure found late can still switch to a
  // full layout with nothing half placed. The second loop does the placing.
  bool any = false;
  for (std::uint32_t i = 0; i < _nodes.size(); ++i) {
    Node& n = _nodes[i];
    // Must come before ReadInputs, which follows the node's pointers; this check first makes sure
    // that the object still exists.
    if (!StructureHolds(n)) {
      FullLayout();
      return;
    }
    if (ReadInputs(n) == n.seen) continue;
    // A layout group arranges its children from all their sizes: place it again too.
    std::uint32_t r = i;
    // Climbs while the direct parent is a layout group: a changed row of a list nested in another
    // list marks the outer list.
    while (_nodes[r].parentNode >= 0 && _nodes[std::uint32_t(_nodes[r].parentNode)].layout)
      r = std::uint32_t(_nodes[r].parentNode);
    _nodes[r].dirty = true;
    any = true;
  }
  if (!any) return;
  ++_layoutSerial;
  for (std::uint32_t i = 0; i < _nodes.size();) {
    if (_nodes[i].dirty) {
      Place(i);
      // Place has done the whole subtree and cleared the marks in it, so the walk goes on behind
      // it.
      i = _nodes[i].end;
    } else {
      ++i;
    }
  }
}

// Rebuilds both lists from the canvases in sort order. Clearing keeps their capacity, so within
// the reserved room nothing is allocated.
void UiSystem::FullLayout() {
  _entries.clear();
  _nodes.clear();
  Rect screen{0, 0, float(_screen.x), float(_screen.y)};
  for (Canvas* c : _canvases) {
    if (!c->IsActiveAndEnabled()) continue;
    // Nested canvases lay out as widgets of their outer canvas.
    Transform* p = c->GetTransform().Parent();
    if (p && p->GetGameObject()->GetComponentInParent<Canvas>()) continue;
    Visit(c->GetTransform(), -1, 0, screen, Affine2{}, 1.0f, true, true, c->ScaleFactor());
  }
  // Replaces the count of nodes that PlaceSelf kept with the number of widgets.
  _placed = _entries.size();
  _layoutValid = true;
  // Tells LabelKeepOuts that its cached rectangles are out of date.
  ++_layoutSerial;
}

bool UiSystem::StructureHolds(const Node& n) const {
  // An object without widgets says nothing when it is destroyed; its id does.
  if (!Object::IsAlive(n.object)) return false;
  const Transform* t = n.transform;
  const GameObject* go = t->GetGameObject();
  if (go->IsDestroyed() || !go->ActiveInHierarchy()) return false;
  // A moved object shows a different parent, and an added or removed child a different count. Two
  // swapped siblings change neither and are caught by the index check below.
  if (t->Parent() != n.parent || std::uint32_t(t->ChildCount()) != n.childCount) return false;
  // The parent node was checked first, so its child count (and this index) still holds.
  if (n.parentNode >= 0 && t->Parent()->Children()[n.indexInParent] != t) return false;
  if (n.widget && !n.widget->IsActiveAndEnabled()) return false;
  if (n.layout && !n.layout->IsActiveAndEnabled()) return false;
  if (n.group && !n.group->IsActiveAndEnabled()) return false;
  return true;
}

// Whatever placement depends on has to be read here, since Layout finds changes by comparing this
// with the copy in `seen`; a value left out would not be noticed when it changes. Parts the node
// lacks keep their defaults. StateTint is absent because BuildDrawData reads it afresh.
UiSystem::Inputs UiSystem::ReadInputs(const Node& n) const {
  Inputs in;
  if (const Widget* w = n.widget) {
    in.anchorMin = w->AnchorMin;
    in.anchorMax = w->AnchorMax;
    in.pivot = w->Pivot;
    in.position = w->AnchoredPosition;
    in.size = w->SizeDelta;
    in.stateScale = w->StateScale;
    in.localScale = n.transform->LocalScale();
    in.rotation = n.transform->LocalRotation();
  }
  if (const CanvasGroup* g = n.group) {
    in.groupAlpha = g->Alpha;
    in.groupInteractable = g->Interactable;
    in.groupBlocks = g->BlocksRaycasts;
  }
  if (n.rootCanvas) in.canvasScale = n.rootCanvas->ScaleFactor();
  if (const VerticalLayout* l = n.layout) {
    in.layoutPad[0] = l->Pad.left;
    in.layoutPad[1] = l->Pad.right;
    in.layoutPad[2] = l->Pad.top;
    in.layoutPad[3] = l->Pad.bottom;
    in.layoutSpacing = l->Spacing;
    in.layoutAlignment = int(l->ChildAlignment);
    // One bit per flag: controlling the width and expanding the height gives 1 + 4 = 5.
    in.layoutFlags = unsigned(l->ControlChildWidth) | unsigned(l->ControlChildHeight) << 1 |
                     unsigned(l->ChildForceExpandHeight) << 2 | unsigned(l->FitHeightToContent) << 3;
  }
  return in;
}

// Appends the object and then its descendants, parents first, which gives the drawing order and
// keeps a subtree contiguous. An inactive object is left out together with everything below it.
void UiSystem::Visit(Transform& t, std::int32_t parentNode, std::uint32_t indexInParent, const Rect& parent,
                     const Affine2& parentM, float alpha, bool interactable, bool blocks, float scale) {
  GameObject* go = t.GetGameObject();
  if (!go->ActiveInHierarchy() || go->IsDestroyed()) return;
  const auto i = std::uint32_t(_nodes.size());
  Node& n = _nodes.emplace_back();
  n.object = go->Id();
  n.transform = &t;
  n.parent = t.Parent();
  n.childCount = std::uint32_t(t.ChildCount());
  n.indexInParent = indexInParent;
  n.parentNode = parentNode;
  n.entry = -1;
  n.firstEntry = std::uint32_t(_entries.size());
  n.widget = go->GetComponent<Widget>();
  // A disabled component counts as absent, but the object keeps its node, so its children are
  // still laid out.
  if (n.widget && !n.widget->Enabled()) n.widget = nullptr;
  n.layout = go->GetComponent<VerticalLayout>();
  if (n.layout && !n.layout->Enabled()) n.layout = nullptr;
  n.group = go->GetComponent<CanvasGroup>();
  if (n.group && !n.group->Enabled()) n.group = nullptr;
  // A node without a parent node is the top of its canvas; nested canvases are treated as ordinary
  // widgets.
  n.rootCanvas = parentNode < 0 ? dynamic_cast<Canvas*>(n.widget) : nullptr;
  n.dirty = false;
  n.parentRect = parent;
  n.parentM = parentM;
  n.alpha = alpha;
  n.scale = scale;
  n.interactable = interactable;
  n.blocks = blocks;
  if (n.widget) {
    n.entry = std::int32_t(_entries.size());
    // Added before PlaceSelf, which writes rectangle, transform and alpha into it. The joystick
    // test is done once here to spare HitTest a cast per widget.
    _entries.push_back(Entry{n.widget, {}, {}, 0, 0, false, false, dynamic_cast<Joystick*>(n.widget) != nullptr, i});
  }
  PlaceSelf(i);
  const Node& placed = _nodes[i];
  // Copied into locals because the recursion below can grow both lists and move their elements. An
  // object without a widget hands its parent's rectangle and transform through unchanged.
  Rect rect = placed.widget ? _entries[std::uint32_t(placed.entry)].rect : parent;
  Affine2 m = placed.widget ? _entries[std::uint32_t(placed.entry)].toScreen : parentM;
  float a = placed.alpha;
  bool inter = placed.interactable, block = placed.blocks;
  PassDown(placed, a, inter, block);
  const auto& children = t.Children();
  for (std::uint32_t k = 0; k < children.size(); ++k)
    Visit(*children[k], std::int32_t(i), k, rect, m, a, inter, block, scale);
  // One past the last descendant: node 3 with two leaf children at 4 and 5 gets 6, and a leaf gets
  // its own index plus one.
  _nodes[i].end = std::uint32_t(_nodes.size());
}

// Applies the node's group to the values meant for its widget and children. Alphas multiply, so
// 0.5 inside 0.5 gives 0.25, and a flag that an outer group has switched off cannot be switched on
// again further in.
void UiSystem::PassDown(const Node& n, float& alpha, bool& interactable, bool& blocks) const {
  if (const CanvasGroup* g = n.group) {
    alpha *= std::clamp(g->Alpha, 0.0f, 1.0f);
    interactable = interactable && g->Interactable;
    blocks = blocks && g->BlocksRaycasts;
  }
}

// Places one node from the parent values stored in it, so the full and the partial pass share the
// same arithmetic. Children are left to the caller.
void UiSystem::PlaceSelf(std::uint32_t i) {
  Node& n = _nodes[i];
  ++_placed;
  if (n.rootCanvas) n.scale = n.rootCanvas->ScaleFactor();
  if (Widget* w = n.widget) {
    float alpha = n.alpha;
    bool interactable = n.interactable, blocks = n.blocks;
    PassDown(n, alpha, interactable, blocks);
    Rect rect;
    Affine2 m;
    // A canvas at the top of the hierarchy fills the screen; one below another object is placed by
    // its anchors like a widget.
    if (n.rootCanvas && !n.parent) {
      rect = n.parentRect;
    } else {
      // The fitted height has to be written before PlaceRect reads the size.
      if (n.layout && n.layout->FitHeightToContent) w->SizeDelta.y = n.layout->ContentHeight();
      rect = PlaceRect(*w, n.parentRect, n.scale);
      m = n.parentM * w->OwnTransform(rect);
    }
    // Runs before the child nodes are placed, so they pick up what the group sets on them.
    if (n.layout) n.layout->Arrange(rect, n.scale);
    Entry& e = _entries[std::uint32_t(n.entry)];
    e.rect = rect;
    e.toScreen = m;
    e.alpha = alpha;
    e.scale = n.scale;
    e.interactable = interactable;
    e.blocks = blocks;
  }
  // Read last, after the fitted height was written to SizeDelta; read earlier, the node would look
  // changed in the next frame and be placed again.
  n.seen = ReadInputs(n);
}

// Hands fresh parent values to the children and places them in turn. The lists do not grow here,
// so the references stay valid through the recursion, unlike in Visit.
void UiSystem::Place(std::uint32_t i) {
  PlaceSelf(i);
  Node& n = _nodes[i];
  n.dirty = false;
  Rect rect = n.widget ? _entries[std::uint32_t(n.entry)].rect : n.parentRect;
  Affine2 m = n.widget ? _entries[std::uint32_t(n.entry)].toScreen : n.parentM;
  float alpha = n.alpha;
  bool interactable = n.interactable, blocks = n.blocks;
  PassDown(n, alpha, interactable, blocks);
  // Stepping by `end` visits direct children alone: a child at 4 whose subtree ends at 7 is
  // followed by the sibling at 7.
  for (std::uint32_t c = i + 1; c < n.end; c = _nodes[c].end) {
    Node& child = _nodes[c];
    child.parentRect = rect;
    child.parentM = m;
    child.alpha = alpha;
    child.interactable = interactable;
    child.blocks = blocks;
    child.scale = n.scale;
    Place(c);
  }
}

// Returns the topmost widget under a window pixel, or null. Interactability is not considered, so
// a disabled button still covers what lies behind it.
Widget* UiSystem::HitTest(glm::vec2 px) {
  EnsureLayout();
  for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
    Widget* w = it->widget;
    if (!it->blocks || !w->RaycastTarget || !w->IsActiveAndEnabled()) continue;
    if (it->joystick) continue;  // joysticks take only presses nothing else took
    // A widget scaled to zero has no inverse transform and cannot be hit.
    if (!it->toScreen.Invertible()) continue;
    // The point is mapped back through the widget's transform and tested against the unrotated,
    // unscaled rectangle.
    if (w->HitLocal(it->toScreen.Inverse().Apply(px), it->rect)) return w;
  }
  return nullptr;
}

// Searches from the hit widget upwards, so pressing the label inside a button finds the button.
// The search ends with the first object that has a canvas, whose own components are still tried.
IPointerHandler* UiSystem::HandlerFor(Widget* w) const {
  for (Transform* t = &w->GetTransform(); t; t = t->Parent()) {
    GameObject* go = t->GetGameObject();
    for (auto& c : go->Components())
      if (auto* h = dynamic_cast<IPointerHandler*>(c.get()); h && c->IsActiveAndEnabled()) return h;
    if (go->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

// Returns true when the interface took the press. A widget takes it even without a handler, so a
// plain panel keeps presses from the joysticks behind it.
bool UiSystem::PointerDown(glm::vec2 px) {
  if (_pressed) PointerUp(_lastPos);  // a lost release: end the old press first
  Layout();  // presses are rare: hit what is there now, groups and flags changed this frame included
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(px.x, px.y);
  // Developer windows come first. _pressed stays false on this path, so the matching PointerUp
  // just lets go of ImGui's button.
  if (!OnDeveloperGui.Empty() && io.WantCaptureMouse) {
    io.MouseDown[0] = true;
    return true;
  }
  _pressed = true;
  _pressPos = _lastPos = px;
  PointerEvent e{px, {0, 0}, px};
  Widget* hit = HitTest(px);
  IPointerHandler* handler = hit ? HandlerFor(hit) : nullptr;
  // Ends the edit before the new press is delivered, so OnEndEdit arrives ahead of whatever the
  // press sets off. A press on the focused field itself leaves the edit running.
  if (InputField* f = _focus.Get(); f && handler != static_cast<IPointerHandler*>(f)) f->DeactivateInputField();
  if (hit) {
    _pressedWidget = hit;
    _pressedHandler = handler;
    // The handler is a bare interface pointer; this reference to the same component tells later
    // events whether it still exists.
    _pressedHandlerOwner = dynamic_cast<Component*>(handler);
    if (handler) handler->OnPointerDown(e);
    return true;
  }
  // The first matching stick in registration order takes the press, and later ones are not asked.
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
  // The step is taken against the previous position before that is overwritten; the third value
  // stays the point of the press.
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
  // The press is cleared before any handler runs, so a handler that causes another pointer event
  // does not find the old press still open.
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
    // A click needs the release to land on the same handler as the press, so sliding off a button
    // before letting go cancels it. The handler gets OnPointerUp either way, and before the click.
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
  // Reassigned before the old field is told: that field then sees it no longer owns the focus and
  // leaves the new one alone. In the other order it would call SetFocus(nullptr) itself and raise
  // the signal once more.
  _focus = field;
  if (old) old->DeactivateInputField();
  OnTextInputActive.Invoke(field != nullptr);
}

InputField* UiSystem::Focused() const { return _focus.Get(); }

void UiSystem::Register(Joystick* j) {
  for (auto& r : _joysticks)
    if (r.Get() == j) return;
  // References to sticks that no longer exist are dropped here, so the list does not pile up.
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

// Window rectangles of the widgets that world labels should stay clear of, rebuilt only when a
// layout pass has moved something.
const std::vector<Rect>& UiSystem::LabelKeepOuts() {
  EnsureLayout();
  if (_keepOutSerial == _layoutSerial) return _labelKeepOuts;
  _keepOutSerial = _layoutSerial;
  _labelKeepOuts.clear();
  for (const Entry& e : _entries) {
    if (!e.widget->KeepsWorldLabelsClear || e.alpha <= 0.01f) continue;
    // Starts inside out, so the first corner sets both bounds. All four corners count because a
    // rotated rectangle can have its extremes at any of them: a 100 px square turned by 45 degrees
    // needs a box about 141 px wide.
    glm::vec2 lo{1e30f}, hi{-1e30f};
    for (glm::vec2 c : {e.rect.Min(), e.rect.Max(), glm::vec2(e.rect.x + e.rect.w, e.rect.y),
                        glm::vec2(e.rect.x, e.rect.y + e.rect.h)}) {
      glm::vec2 q = e.toScreen.Apply(c);
      lo = glm::min(lo, q);
      hi = glm::max(hi, q);
    }
    _labelKeepOuts.push_back(Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
  }
  return _labelKeepOuts;
}

// A projector set on the system takes precedence over the main camera. With neither, the point is
// reported as not in front.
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
  // ImGui asserts on a time step of zero, which a paused world can report.
  io.DeltaTime = std::max(world.Delta(), 1.0f / 1000.0f);
  ImGui::NewFrame();
  OnDeveloperGui.Invoke();
  ImGui::Render();
  ImDrawData* tools = ImGui::GetDrawData();

  // Comes after the developer callbacks, so widgets they change are drawn in their new place in
  // the same frame.
  Layout();
  ImDrawList& list = _draw->list;
  // This list belongs to no ImGui window, so reset, flags, clip rectangle and font texture are set
  // by hand.
  list._ResetForNewFrame();
  list.Flags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill;
  list.PushClipRect(ImVec2(0, 0), io.DisplaySize);
  list.PushTextureID(io.Fonts->TexID);

  // World labels go in first and so lie under the widgets.
  float labelScale = ReferenceScale();
  for (auto& ref : _labels)
    if (WorldLabel* l = ref.Get(); l && l->IsActiveAndEnabled()) l->Draw(&list, labelScale);

  // Tints compose down the hierarchy: a disabled button greys its label too.
  _tints.resize(_nodes.size());
  // Parents precede their children in _nodes, so one pass is enough: a button tinted 0.5 with a
  // label tinted 0.8 draws the label at 0.4.
  for (std::size_t i = 0; i < _nodes.size(); ++i) {
    const Node& n = _nodes[i];
    glm::vec4 tint = n.widget ? n.widget->StateTint : glm::vec4(1.0f);
    if (n.parentNode >= 0) {
      tint *= _tints[std::size_t(n.parentNode)];
    } else {
      for (Transform* p = n.parent; p; p = p->Parent())  // a canvas below other widgets (rare)
        if (Widget* pw = p->GetGameObject()->GetComponent<Widget>()) tint *= pw->StateTint;
    }
    _tints[i] = tint;
  }
  UiDrawContext ctx{&list, this, {}, 1.0f, world.TimeSinceStart()};
  for (const Entry& e : _entries) {
    glm::vec4 tint = _tints[e.node];
    tint.a *= e.alpha;
    // A faded-out widget is skipped here, though HitTest does not look at alpha and can still
    // return it.
    if (tint.a <= 0.001f) continue;
    // Widgets draw without knowing of transform or tint. The vertices appended from this index on
    // are moved and recoloured afterwards, which also covers the text and outlines they contain.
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
  // The widgets come first and ImGui's own windows after, so developer tools lie on top.
  if (list.CmdBuffer.Size > 0 && list.IdxBuffer.Size > 0) _draw->lists.push_back(&list);
  if (tools && tools->Valid)
    for (int i = 0; i < tools->CmdListsCount; ++i) _draw->lists.push_back(tools->CmdLists[i]);
  d = ImDrawData();
  d.Valid = true;
  // Taken once the vector is complete, as a further push_back could move its storage.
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
