/*
 * Drives an InputField with clicks, typed text and key events, then compares its text, its caret
 * and the events it raised. Field builds the widget with its Text child and records OnEndEdit and
 * OnValueChanged. Most tests call Focus first, because typing without focus changes nothing.
 * Filtering by content type and the character limit apply to typed text and to SetText alike.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using namespace Engine;

namespace {
// The handlers capture this, so a Field must stay where it was built and not be copied or moved.
struct Field {
  // The recorders come first so they outlive the world: tearing it down ends the edit and
  // still calls them.
  std::vector<std::string> ended, changed;
  UiTest::Screen s{1080, 1920};
  InputField* f;
  Text* text;
  explicit Field(ContentType type = ContentType::Standard) {
    auto* img = s.Add<Image>("Field");
    img->Place({0.5f, 0.5f}, {0, 0}, {600, 120});
    text = s.Add<Text>("Text", &img->GetTransform());
    // The insets are left, right, bottom, top, so the text runs from x 260 to 820 inside a field
    // that spans 240 to 840.
    text->Stretch(20, 20, 0, 0);
    text->Alignment = TextAlign::Left;
    f = img->GetGameObject()->AddComponent<InputField>();
    f->TextComponent = text;
    f->Content = type;
    f->OnEndEdit.Add([this](std::string v) { ended.push_back(v); });
    f->OnValueChanged.Add([this](std::string v) { changed.push_back(v); });
  }
  void Focus() { s.Click({540 + 280, 960}); }  // right end: caret after the text
};
}  // namespace

TEST(InputField, ClickFocusesTypingInsertsAtTheCaretAndEnterEndsTheEdit) {
  Field t;
  t.Focus();
  ASSERT_TRUE(t.f->IsFocused());
  t.s.ui.TextInput("Hello");
  // Two steps left put the caret at Hel|lo, and X goes in there. Backspace then removes the X
  // before the caret and Delete the l after it, leaving Helo.
  t.s.ui.KeyEvent(Key::Left, true);
  t.s.ui.KeyEvent(Key::Left, true);
  t.s.ui.TextInput("X");
  EXPECT_EQ(t.f->GetText(), "HelXlo");
  EXPECT_EQ(t.text->GetText(), "HelXlo");
  t.s.ui.KeyEvent(Key::Backspace, true);
  t.s.ui.KeyEvent(Key::Delete, true);
  EXPECT_EQ(t.f->GetText(), "Helo");
  t.s.ui.KeyEvent(Key::Home, true);
  t.s.ui.KeyEvent(Key::Backspace, true);  // nothing before the caret
  t.s.ui.KeyEvent(Key::Enter, true);
  EXPECT_FALSE(t.f->IsFocused());
  EXPECT_EQ(t.ended, std::vector<std::string>{"Helo"});
  t.s.ui.TextInput("ignored when not focused");
  EXPECT_EQ(t.f->GetText(), "Helo");
}

TEST(InputField, ClickingElsewhereEndsTheEditAndEscapeRestoresTheOldText) {
  Field t;
  t.f->SetText("abc");
  t.Focus();
  t.s.ui.TextInput("d");
  t.s.Click({20, 20});
  EXPECT_FALSE(t.f->IsFocused());
  EXPECT_EQ(t.ended, std::vector<std::string>{"abcd"});
  // The second edit starts from abcd, so Escape goes back to that and not to the abc set at the
  // beginning.
  t.Focus();
  t.s.ui.TextInput("zz");
  t.s.ui.KeyEvent(Key::Escape, true);
  EXPECT_EQ(t.f->GetText(), "abcd");
  EXPECT_EQ(t.ended.back(), "abcd");
}

TEST(InputField, ClickPlacesTheCaretAtTheNearestCharacter) {
  Field t;
  t.f->SetText("0123456789");
  Rect r = t.text->ScreenRect();
  float w = UiSystem::MeasureText("01234", t.text->PixelSize()).x;
  // One pixel past the width of five characters is nearest to the gap before the 5, hence caret 5.
  // Left alignment makes r.x the start of the text, and measuring at PixelSize keeps w in screen
  // pixels.
  t.s.Click({r.x + w + 1, r.Center().y});
  EXPECT_EQ(t.f->CaretPosition(), 5);
}

TEST(InputField, IntegerContentKeepsDigitsAndOneLeadingMinus) {
  struct Case {
    const char* typed;
    const char* text;
    int value;
  };
  // A minus survives in first place alone, so 4-2 becomes 42. The fallback 7 is returned for empty
  // text and for a number beyond int, though the long text itself stays. 010 is read as decimal
  // 10, not as octal 8.
  const Case cases[] = {
      {"123", "123", 123},       {"12a3", "123", 123},          {"-42", "-42", -42},
      {"4-2", "42", 42},         {"--5", "-5", -5},             {"abc", "", 7},
      {"99999999999", "99999999999", 7},  // out of range reads as the fallback
      {"1.5", "15", 15},         {"0x10", "010", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Field t(ContentType::IntegerNumber);
    t.Focus();
    t.s.ui.TextInput(c.typed);
    EXPECT_EQ(t.f->GetText(), c.text);
    EXPECT_EQ(t.f->IntValue(7), c.value);
  }
}

TEST(InputField, ALoneMinusIsClearedWhenTheEditEnds) {
  Field t(ContentType::IntegerNumber);
  t.Focus();
  // A minus on its own is accepted while typing, since digits may follow. It is removed before
  // OnEndEdit is raised, so listeners get the empty string.
  t.s.ui.TextInput("-");
  t.s.ui.KeyEvent(Key::Enter, true);
  EXPECT_EQ(t.f->GetText(), "");
  EXPECT_EQ(t.ended, std::vector<std::string>{""});
}

TEST(InputField, SetTextFiltersAndTheCharacterLimitHoldsForTypingAndPasting) {
  Field t(ContentType::IntegerNumber);
  t.f->CharacterLimit = 4;
  // Filtering comes before the limit: 12x345 becomes 12345 and is then cut to 1234. Cutting first
  // would leave 12x3, and so 123.
  t.f->SetText("12x345");
  EXPECT_EQ(t.f->GetText(), "1234");
  // Makes room again, as a field already at its limit would take no typing.
  t.f->SetText("");
  t.Focus();
  t.s.ui.TextInput("98");
  t.s.ui.TextInput("7654");
  EXPECT_EQ(t.f->GetText(), "9876");
  EXPECT_EQ(t.changed.back(), "9876");
}

TEST(InputField, StandardTextKeepsUtf8WholeAndDropsControlCharacters) {
  Field t;
  t.Focus();
  // C3 A9 is one letter in two bytes. The tab and the newline are dropped, and the newline does
  // not end the edit.
  t.s.ui.TextInput("h\xC3\xA9\tllo\n");
  EXPECT_EQ(t.f->GetText(), "h\xC3\xA9llo");
  t.s.ui.KeyEvent(Key::Home, true);
  t.s.ui.KeyEvent(Key::Right, true);
  t.s.ui.KeyEvent(Key::Delete, true);  // removes both bytes of the accented letter
  EXPECT_EQ(t.f->GetText(), "hllo");
}

TEST(InputField, TheCaretShowsWhileFocused) {
  Field t;
  t.Focus();
  t.s.Frame();
  // The same pointer is read again after Enter, so the caret object must be hidden then and not
  // destroyed.
  Transform* caret = t.text->GetTransform().Find("Caret");
  ASSERT_NE(caret, nullptr);
  EXPECT_TRUE(caret->GetGameObject()->ActiveSelf());
  t.s.ui.KeyEvent(Key::Enter, true);
  t.s.Frame();
  EXPECT_FALSE(caret->GetGameObject()->ActiveSelf());
}
