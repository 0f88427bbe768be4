/*
 * Drives a panel of developer actions through two layers. Widget events go to the view's signals,
 * and the presenter listens to those, keeps the typed amount and the chosen preset, and acts when
 * a button is pressed. Outcomes come back as a message on the view, or as a reload of the active
 * scene so that the level is built again from the changed data. The builder at the end creates the
 * widgets, connects them, adds the presenter and leaves the panel hidden.
 */
#include "ui/chit_panel.h"

#include <charconv>

#include "framework/game_systems.h"
#include "framework/ui_kit.h"
#include "persistence/game_data_base.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace GameUI {

void ChitPanelView::SetPresetList(const std::vector<std::string>& names) {
  if (_presetDropdown) _presetDropdown->SetOptions(names);
}

void ChitPanelView::SetMessage(const std::string& text) {
  if (_message) _message->SetText(text);
}

// Forwards widget events to the view's own signals, so the presenter never touches a widget. A
// widget that is still null is skipped, which is why the fields must be set before this call.
void ChitPanelView::Connect() {
  if (_buttonClose) _buttonClose->OnClick.Add([this] { OnButtonClose.Invoke(); }, this);
  if (_buttonCoinsUpdate) _buttonCoinsUpdate->OnClick.Add([this] { OnCoinsUpdate.Invoke(); }, this);
  if (_buttonApplyPreset) _buttonApplyPreset->OnClick.Add([this] { OnApplyPreset.Invoke(); }, this);
  if (_buttonReloadAssets) _buttonReloadAssets->OnClick.Add([this] { OnReloadAssets.Invoke(); }, this);
  if (_coinsInputField) {
    _coinsInputField->Content = Engine::ContentType::Standard;  // single line of standard text
    _coinsInputField->OnEndEdit.Add([this](std::string text) { OnCoinsEndEdit.Invoke(std::move(text)); }, this);
  }
  if (_presetDropdown) _presetDropdown->OnValueChanged.Add([this](int i) { OnPresetSelect.Invoke(i); }, this);
}

void ChitPanelPresenter::OnEnable() {
  // A database given through SetDataBase beforehand is kept; the registry is only the fallback.
  if (!_gameDataBase)
    if (auto* services = GameFramework::GameSystems::Services())
      _gameDataBase = services->Resolve<GameFramework::GameDataBase>();
  if (_view) {
    // Keyed by this presenter so that OnDisable can take the same handlers off again; otherwise
    // each showing of the panel would add another set.
    _view->OnApplyPreset.Add([this] { ApplyPreset(); }, this);
    _view->OnCoinsUpdate.Add([this] { CoinsUpdate(); }, this);
    _view->OnPresetSelect.Add([this](int i) { PresetSelect(i); }, this);
    _view->OnCoinsEndEdit.Add([this](std::string text) { CoinsEndEdit(text); }, this);
    _view->OnReloadAssets.Add([this] { ReloadAssets(); }, this);
  }
  // The list is read afresh at each enabling, which also drops the earlier choice. The index is
  // reset together with the copy because Preset() uses it without a range check.
  _presets.clear();
  _preset = -1;
  if (!_gameDataBase || !_gameDataBase->Presets().Presets) return;  // no presets at all
  _presets = *_gameDataBase->Presets().Presets;
  // The first preset counts as chosen from the start, so Apply works before the drop-down reports
  // any change.
  if (!_presets.empty()) _preset = 0;
  std::vector<std::string> names;
  names.reserve(_presets.size());
  for (const auto& p : _presets) names.push_back(p.PresetName);
  if (_view) _view->SetPresetList(names);
}

void ChitPanelPresenter::OnDisable() {
  if (!_view) return;
  _view->OnApplyPreset.RemoveKey(this);
  _view->OnCoinsUpdate.RemoveKey(this);
  _view->OnPresetSelect.RemoveKey(this);
  _view->OnCoinsEndEdit.RemoveKey(this);
  _view->OnReloadAssets.RemoveKey(this);
}

// Accepts the text only if the whole of it is one int: "250" gives 250 and "-5" gives -5, while
// "12a", "+5", an empty field and "99999999999" (out of range) all give 0.
void ChitPanelPresenter::CoinsEndEdit(const std::string& text) {
  int value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [p, ec] = std::from_chars(first, last, value);
  _coins = (ec == std::errc() && p == last) ? value : 0;  // not a whole number: 0
}

void ChitPanelPresenter::PresetSelect(int index) {
  // An index outside the list leaves the previous choice in place.
  if (index >= 0 && index < static_cast<int>(_presets.size())) _preset = index;
}

void ChitPanelPresenter::CoinsUpdate() {
  if (!_gameDataBase) return;
  // Uses the amount from the last finished edit, or 0 if there was none.
  _gameDataBase->PlayerData().SetCoins(_coins);  // the HUD follows the coins-changed notification
  _gameDataBase->Save();
  if (_view) _view->SetMessage("Coins set to " + std::to_string(_coins));
}

void ChitPanelPresenter::ApplyPreset() {
  const GameFramework::PresetData* preset = Preset();
  if (!preset) return;
  bool applied = false;
  // A function set by the owner takes precedence and may refuse; on false the scene is not
  // reloaded. Without one, the preset's data goes straight into the factory record.
  if (_applyPreset) {
    applied = _applyPreset(*preset);
  } else if (_gameDataBase) {
    _gameDataBase->FactoryData().SetSerializedData(preset->Data);
    applied = true;
  }
  if (!applied) return;
  Engine::World& world = Engine::World::Current();
  world.LoadScene(world.ActiveSceneName());  // the level restores from the preset
}

void ChitPanelPresenter::ReloadAssets() {
  if (!_reloadAssets) return;
  std::string error;
  // The scene is reloaded only on success; on failure the running level stays as it is and the
  // reason is shown.
  if (_reloadAssets(&error)) {
    if (_view) _view->SetMessage("Assets reloaded");
    Engine::World& world = Engine::World::Current();
    world.LoadScene(world.ActiveSceneName());  // the level rebuilds with the new numbers
  } else if (_view) {
    _view->SetMessage("Not reloaded: " + error);
  }
}

namespace {
using namespace Kit;

Engine::Button* AddWideButton(Engine::Transform* card, const char* name, const char* label, glm::vec4 color,
                              glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
  Engine::Button* b = AddButton(card, name, label, color, size);
  // Relies on AddButton having put an Image on the button's object, since the result is not
  // tested.
  b->GetGameObject()->GetComponent<Engine::Image>()->Place(anchor, at, size);
  return b;
}
}  // namespace

ChitPanelPresenter* BuildChitPanel(Engine::Transform* canvas) {
  // A sheet over the level's lower half: the HUD's top rows stay readable above it.
  Engine::Image* sheet = AddImage(canvas, "Chit Panel", Engine::Sprite::RoundedRectangle, kCard);
  sheet->Place({0.5f, 0}, {0, 440}, {1010, 700});  // fits a portrait and a landscape canvas
  sheet->CornerRadius = 40;
  sheet->Shadow = true;
  Engine::Transform* card = &sheet->GetTransform();
  Engine::Text* title = AddText(card, "Title", "DEVELOPER PANEL", 64, kInk);
  title->Place({0, 1}, {40, -30}, {700, 90});
  title->Alignment = Engine::TextAlign::Left;
  auto* view = sheet->GetGameObject()->AddComponent<ChitPanelView>();
  view->_buttonClose = AddWideButton(card, "Close", "", kRed, {1, 1}, {-30, -24}, {100, 100});
  AddImage(&view->_buttonClose->GetTransform(), "Cross", Engine::Sprite::Cross, kWhite)->Stretch(26, 26, 26, 26);

  // Coins: the typed amount and its button.
  Engine::Image* field = AddImage(card, "Coins Field", Engine::Sprite::RoundedRectangle, kRow);
  // The coins, preset and reload rows hang from the sheet's top edge at -170, -330 and -490: a
  // step of 160 with a height of 120 leaves 40 between them.
  field->Place({0, 1}, {40, -170}, {560, 120});
  Engine::Text* fieldText = AddText(&field->GetTransform(), "Text", "", 56, kInk);
  fieldText->Stretch(24, 24, 10, 10);
  fieldText->Alignment = Engine::TextAlign::Left;
  Engine::Text* placeholder = AddText(&field->GetTransform(), "Placeholder", "coins", 56, kGrey);
  placeholder->Stretch(24, 24, 10, 10);
  placeholder->Alignment = Engine::TextAlign::Left;
  view->_coinsInputField = field->GetGameObject()->AddComponent<Engine::InputField>();
  view->_coinsInputField->TextComponent = fieldText;
  view->_coinsInputField->Placeholder = placeholder;
  // Twelve characters can still spell a number too large for an int; CoinsEndEdit turns that into
  // 0.
  view->_coinsInputField->CharacterLimit = 12;
  view->_buttonCoinsUpdate = AddWideButton(card, "Coins Update", "SET COINS", kGreen, {1, 1}, {-40, -170}, {340, 120});

  // Presets: the list and its button.
  Engine::Image* box = AddImage(card, "Preset Dropdown", Engine::Sprite::RoundedRectangle, kRow);
  box->Place({0, 1}, {40, -330}, {560, 120});
  Engine::Text* caption = AddText(&box->GetTransform(), "Label", "", 48, kInk);
  caption->Stretch(24, 24, 10, 10);
  caption->Alignment = Engine::TextAlign::Left;
  view->_presetDropdown = box->GetGameObject()->AddComponent<Engine::Dropdown>();
  view->_presetDropdown->CaptionText = caption;
  view->_buttonApplyPreset = AddWideButton(card, "Apply Preset", "APPLY", kBlue, {1, 1}, {-40, -330}, {340, 120});

  view->_buttonReloadAssets =
      AddWideButton(card, "Reload Assets", "RELOAD ASSETS", kGold, {0.5f, 1}, {0, -490}, {940, 120});
  view->_message = AddText(card, "Message", "", 44, kInk);
  view->_message->Place({0.5f, 1}, {0, -600}, {940, 110});
  // Comes after the last widget is assigned, because Connect passes over the null ones.
  view->Connect();

  auto* presenter = sheet->GetGameObject()->AddComponent<ChitPanelPresenter>(view);
  // OnDisable does not remove this handler, so the close button keeps working each time the panel
  // is shown again.
  view->OnButtonClose.Add([sheet] { sheet->GetGameObject()->SetActive(false); }, presenter);
  // Starts hidden; the caller shows the panel by activating the object that holds the returned
  // presenter.
  sheet->GetGameObject()->SetActive(false);
  return presenter;
}

}  // namespace GameUI
