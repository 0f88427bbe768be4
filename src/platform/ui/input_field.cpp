/*
 * Holds the editing state of a one-line text field and turns keys, typed text and clicks into
 * changes of it. New text, typed or set, goes through Filter; the caret is a byte index into the
 * UTF-8 text, so moves and deletions step by whole characters. After a change Refresh hands the
 * text to the label, and Update places a blinking bar as a child of that label. Focus is recorded
 * twice, in _focused and in UiSystem, and ActivateInputField and DeactivateInputField keep the two
 * in step.
 */
#include "platform/ui/input_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <imgui.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/draw_util.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace Engine {

namespace {
// Byte length of the UTF-8 sequence that starts with `c` (1 for stray continuation bytes).
int SeqLen(unsigned char c) { return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1; }
// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx): an accented letter stored as
// C3 A9 counts once.
int CountChars(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

// `at` is the byte offset at which the result will be inserted. A minus passes only when it would
// become the very first byte and the text has no sign yet: for an integer field "1-2a" at offset 0
// comes out as "12". The character limit is left to the callers.
std::string InputField::Filter(std::string_view in, std::size_t at) const {
  std::string out;
  for (std::size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    // A sequence cut off at the end of the input is shortened to the bytes that exist.
    int len = std::min<int>(SeqLen(c), int(in.size() - i));
    if (c < 0x20 || c == 0x7F) { i += std::size_t(len); continue; }  // no control characters in one line
    if (Content == ContentType::IntegerNumber) {
      bool minusOk = c == '-' && at + out.size() == 0 && (_text.empty() || _text[0] != '-');
      if (!(c >= '0' && c <= '9') && !minusOk) { i += std::size_t(len); continue; }
    }
    out.append(in.substr(i, std::size_t(len)));
    i += std::size_t(len);
  }
  return out;
}

// The old text is moved out before Filter runs, because Filter looks at _text for an existing
// sign: with "-5" still in place, a new "-7" would lose its minus.
void InputField::SetText(std::string_view s, bool notify) {
  std::string saved = std::move(_text);
  _text.clear();
  std::string filtered = Filter(s, 0);
  if (CharacterLimit > 0) {
    std::size_t cut = 0;
    int n = 0;
    // The limit counts characters, so the cut advances a whole sequence at a time. A truncated
    // last sequence can carry `cut` past the end, hence the min in the resize.
    while (cut < filtered.size() && n < CharacterLimit) { cut += std::size_t(SeqLen(filtered[cut])); ++n; }
    filtered.resize(std::min(cut, filtered.size()));
  }
  _text = std::move(filtered);
  // The caret keeps its offset unless the new text is shorter; past the end, the later substr and
  // insert calls would throw.
  _caret = std::min<int>(_caret, int(_text.size()));
  Refresh();
  if (notify && _text != saved) OnValueChanged.Invoke(_text);
}

// The whole text must be consumed: "12a" parses 12 but stops before the end and yields the
// fallback, as do an empty text and 99999999999, which does not fit an int.
int InputField::IntValue(int fallback) const {
  int v = 0;
  const char* b = _text.data();
  const char* e = b + _text.size();
  auto [p, ec] = std::from_chars(b, e, v);
  return (ec == std::errc() && p == e) ? v : fallback;
}

void InputField::ActivateInputField() {
  if (_focused || !IsInteractable()) return;
  _focused = true;
  // Kept for Escape, which puts this text back.
  _original = _text;
  _caret = int(_text.size());
  _blink = 0;
  // Ends the edit of the field that had the focus, so its OnEndEdit is raised inside this call.
  World::Current().Module<UiSystem>().SetFocus(this);
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!_focused) return;
  // Cleared first: SetFocus(nullptr) below calls back into this method for the field losing focus,
  // and that inner call must return at once or OnEndEdit would be raised twice.
  _focused = false;
  auto& ui = World::Current().Module<UiSystem>();
  if (ui.Focused() == this) ui.SetFocus(nullptr);
  if (Content == ContentType::IntegerNumber && _text == "-") SetText("");  // a lone sign is no number
  Refresh();
  OnEndEdit.Invoke(_text);
}

// With a limit of 5 and "abc" in the field, inserting "defg" adds "de". When no room is left the
// loop does not run, nothing is added and no signal is raised.
void InputField::Insert(std::string_view utf8) {
  std::string add = Filter(utf8, std::size_t(_caret));
  if (CharacterLimit > 0) {
    int room = CharacterLimit - CountChars(_text);
    std::size_t cut = 0;
    for (int n = 0; cut < add.size() && n < room; ++n) cut += std::size_t(SeqLen(add[cut]));
    add.resize(std::min(cut, add.size()));
  }
  if (add.empty()) return;
  _text.insert(std::size_t(_caret), add);
  _caret += int(add.size());
  Changed();
}

void InputField::Changed() {
  // Restarting the blink shows the caret straight after an edit.
  _blink = 0;
  Refresh();
  OnValueChanged.Invoke(_text);
}

void InputField::OnTextInput(std::string_view utf8) {
  if (_focused) Insert(utf8);
}

void InputField::OnKey(Key key) {
  if (!_focused) return;
  // prev walks back over continuation bytes to the lead byte and next reads the length from the
  // lead byte. Each needs a character on its side of the caret, which the cases below check first.
  auto prev = [&](int i) { do { --i; } while (i > 0 && (static_cast<unsigned char>(_text[std::size_t(i)]) & 0xC0) == 0x80); return std::max(0, i); };
  auto next = [&](int i) { return std::min<int>(int(_text.size()), i + SeqLen(static_cast<unsigned char>(_text[std::size_t(i)]))); };
  _blink = 0;
  switch (key) {
    case Key::Backspace:
      if (_caret > 0) { int p = prev(_caret); _text.erase(std::size_t(p), std::size_t(_caret - p)); _caret = p; Changed(); }
      break;
    case Key::Delete:
      if (_caret < int(_text.size())) { int n = next(_caret); _text.erase(std::size_t(_caret), std::size_t(n - _caret)); Changed(); }
      break;
    case Key::Left: if (_caret > 0) _caret = prev(_caret); break;
    case Key::Right: if (_caret < int(_text.size())) _caret = next(_caret); break;
    case Key::Home: _caret = 0; break;
    case Key::End: _caret = int(_text.size()); break;
    case Key::Enter: case Key::Tab: DeactivateInputField(); break;
    case Key::Escape:
      // Listeners hear of the restored text only if it differs. The edit then ends as with Enter,
      // so OnEndEdit is raised with the old text.
      if (_text != _original) { _text = _original; _caret = int(_text.size()); OnValueChanged.Invoke(_text); }
      DeactivateInputField();
      break;
    default: break;
  }
  Refresh();
}

void InputField::OnPointerClick(const PointerEvent& e) {
  if (!IsInteractable()) return;
  // Returns early when the field already has the focus, so a further click just moves the caret.
  ActivateInputField();
  // Caret at the character boundary nearest to the click.
  if (TextComponent && !_text.empty()) {
    Rect r = TextComponent->ScreenRect();
    float px = TextComponent->PixelSize();
    float width = UiSystem::MeasureText(_text, px).x;
    // The remainder is the column: 0 left, 1 centre, 2 right. Centred text 120 px wide in a 200 px
    // box starts (200 - 120) * 0.5 * 1 = 40 px in.
    int a = static_cast<int>(TextComponent->Alignment) % 3;
    float x0 = r.x + (r.w - width) * 0.5f * float(a);
    float best = 1e30f;
    // Tries each boundary from before the first character to after the last, measuring the prefix
    // up to it. On a tie the left one stays, as the comparison is strict.
    for (int i = 0;;) {
      float x = x0 + UiSystem::MeasureText(std::string_view(_text).substr(0, std::size_t(i)), px).x;
      if (std::abs(x - e.position.x) < best) { best = std::abs(x - e.position.x); _caret = i; }
      if (i >= int(_text.size())) break;
      i = std::min<int>(int(_text.size()), i + SeqLen(static_cast<unsigned char>(_text[std::size_t(i)])));
    }
  }
}

void InputField::Refresh() {
  if (TextComponent) TextComponent->SetText(_text);
  if (Placeholder) Placeholder->GetGameObject()->SetActive(_text.empty() && !_focused);
}

void InputField::Update() {
  Selectable::Update();
  _blink += World::Current().Delta();
  if (!TextComponent) return;
  // Made on first need, since the label may be assigned after construction. The bar takes no
  // raycasts, so a click on it reaches what lies below.
  if (!_caretObject) {
    GameObject* go = GameObject::Create("Caret", &TextComponent->GetTransform());
    auto* img = go->AddComponent<Image>();
    img->RaycastTarget = false;
    img->AnchorMin = {0, 0.5f};
    img->AnchorMax = {0, 0.5f};
    img->Pivot = {0, 0.5f};
    go->SetActive(false);
    _caretObject = go;
  }
  GameObject* go = _caretObject.Get();
  // A thin bar after the text's prefix, blinking at 1 Hz.
  bool show = _focused && std::fmod(_blink, 1.0f) < 0.5f;
  go->SetActive(show);
  if (!show) return;
  float scale = TextComponent->CanvasScale();
  float px = TextComponent->PixelSize();
  Rect r = TextComponent->LayoutRect();
  float width = UiSystem::MeasureText(_text, px).x;
  int a = static_cast<int>(TextComponent->Alignment) % 3;
  // Pixels from the label's left edge, the side the bar is anchored to; dividing by the canvas
  // scale below turns them into reference units.
  float x = (r.w - width) * 0.5f * float(a) +
            UiSystem::MeasureText(std::string_view(_text).substr(0, std::size_t(_caret)), px).x;
  auto* img = go->GetComponent<Image>();
  img->Color = CaretColor;
  img->AnchoredPosition = {x / scale, 0};
  // The width follows the font but stays at least 3 units: size 48 gives 3.36, size 40 would give
  // 2.8 and gets 3.
  img->SizeDelta = {std::max(3.0f, TextComponent->FontSize * 0.07f), TextComponent->FontSize * 1.05f};
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Ends a running edit, so listeners still receive OnEndEdit when the field is hidden.
  DeactivateInputField();
}

}  // namespace Engine
