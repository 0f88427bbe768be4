#pragma once
// A drop-down list: shows the chosen option in its caption; a click opens the options as a
// list over everything else, a click on an option chooses it, a click elsewhere closes it.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/ui/button.h"

namespace Engine {

class Text;
class GameObject;

class Dropdown : public Selectable {
 public:
  Signal<int> OnValueChanged;
  Text* CaptionText = nullptr;      ///< shows the chosen option
  float ItemHeight = 110.0f;        ///< reference units per row of the open list
  glm::vec4 ListColor{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 ItemTextColor{0.18f, 0.2f, 0.26f, 1.0f};
  glm::vec4 HighlightColor{0.33f, 0.72f, 0.95f, 1.0f};

  void SetOptions(std::vector<std::string> options);
  void AddOption(std::string option);
  const std::vector<std::string>& Options() const { return _options; }
  int Value() const { return _value; }
  /// Clamped into the options (-1 when there are none); raises OnValueChanged on change.
  void SetValue(int v, bool notify = true);

  bool IsExpanded() const { return static_cast<bool>(_list); }
  void Show();
  void Hide();
  /// The open list's row objects, in option order (empty when closed).
  const std::vector<GameObject*>& ItemObjects() const { return _items; }

  void OnPointerClick(const PointerEvent& e) override;

 protected:
  void Start() override { RefreshCaption(); }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void RefreshCaption();
  std::vector<std::string> _options;
  int _value = 0;
  ObjectRef<GameObject> _list;
  ObjectRef<GameObject> _blocker;
  std::vector<GameObject*> _items;
};

}  // namespace Engine
