#pragma once
// Single-line text entry: a click focuses it and places the caret; typed text comes from the
// input facility; Enter (or a click elsewhere) ends the edit, Escape restores the old text.
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/input/keys.h"
#include "platform/ui/button.h"

namespace Engine {

class Text;
class GameObject;

enum class ContentType : unsigned char {
  Standard,
  IntegerNumber,  ///< digits with an optional leading minus
};

class InputField : public Selectable {
 public:
  Signal<std::string> OnValueChanged;
  Signal<std::string> OnEndEdit;
  Text* TextComponent = nullptr;  ///< shows the text (drawn with the caret)
  Text* Placeholder = nullptr;    ///< shown while the text is empty and not focused
  ContentType Content = ContentType::Standard;
  int CharacterLimit = 0;         ///< characters; 0 = no limit
  glm::vec4 CaretColor{0.1f, 0.12f, 0.18f, 1.0f};

  const std::string& GetText() const { return _text; }
  /// Replaces the text (filtered by the content type); raises OnValueChanged when it changes.
  void SetText(std::string_view s, bool notify = true);
  /// The text as an integer, or `fallback` when it is empty, not a number or out of range.
  int IntValue(int fallback = 0) const;

  bool IsFocused() const { return _focused; }
  int CaretPosition() const { return _caret; }  ///< byte index into the text
  void ActivateInputField();
  void DeactivateInputField();

  // From the UI system while focused.
  void OnTextInput(std::string_view utf8);
  void OnKey(Key key);
  void OnPointerClick(const PointerEvent& e) override;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  void Insert(std::string_view utf8);
  void Refresh();
  void Changed();
  std::string Filter(std::string_view in, std::size_t at) const;
  std::string _text;
  std::string _original;
  int _caret = 0;
  bool _focused = false;
  float _blink = 0;
  ObjectRef<GameObject> _caretObject;
};

}  // namespace Engine
