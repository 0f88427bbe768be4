#pragma once
// The developer panel: sets the player's coins to any amount, replaces the level's saved
// factory state with a stored preset and reloads the level, and rereads the designer data of
// assets/ into the running game. ChitPanelView holds the widgets, ChitPanelPresenter the logic.
// It is not part of the game's flow: the level builds it only when a developer asks for it
// (the F1 key or --cheats).
#include <functional>
#include <string>
#include <vector>

#include "persistence/presets.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"

namespace Engine {
class Button;
class Dropdown;
class InputField;
class Text;
class Transform;
}  // namespace Engine
namespace GameFramework {
class GameDataBase;
}

namespace GameUI {

class ChitPanelView : public Engine::Component {
 public:
  Engine::Signal<> OnButtonClose;
  Engine::Signal<std::string> OnCoinsEndEdit;
  Engine::Signal<int> OnPresetSelect;
  Engine::Signal<> OnApplyPreset;
  Engine::Signal<> OnCoinsUpdate;
  Engine::Signal<> OnReloadAssets;

  Engine::Button* _buttonClose = nullptr;
  Engine::Button* _buttonApplyPreset = nullptr;
  Engine::Button* _buttonCoinsUpdate = nullptr;
  Engine::Button* _buttonReloadAssets = nullptr;
  Engine::InputField* _coinsInputField = nullptr;
  Engine::Dropdown* _presetDropdown = nullptr;
  Engine::Text* _message = nullptr;  ///< the outcome of the last action

  /// Clears the drop-down and adds the names as options, in order.
  void SetPresetList(const std::vector<std::string>& names);
  void SetMessage(const std::string& text);
  /// Hooks the widgets' events to the view's (the builder calls it once the fields are set).
  void Connect();
};

class ChitPanelPresenter : public Engine::Component {
 public:
  /// Replaces the level's saved factory state with the preset's snapshot text; true when done.
  using ApplyPresetFn = std::function<bool(const GameFramework::PresetData& preset)>;
  /// Rereads the designer data into the running game; false with the problem in `error`.
  using ReloadAssetsFn = std::function<bool(std::string* error)>;

  explicit ChitPanelPresenter(ChitPanelView* view) : _view(view) {}
  /// How a preset is applied; by default its data goes into the database's factory record.
  void SetApplyPreset(ApplyPresetFn fn) { _applyPreset = std::move(fn); }
  void SetReloadAssets(ReloadAssetsFn fn) { _reloadAssets = std::move(fn); }
  /// The database to use; when not set, the one of the global registry (resolved when enabled).
  void SetDataBase(GameFramework::GameDataBase* db) { _gameDataBase = db; }

  void CoinsEndEdit(const std::string& text);
  void PresetSelect(int index);
  void CoinsUpdate();
  void ApplyPreset();
  void ReloadAssets();

  int Coins() const { return _coins; }
  const GameFramework::PresetData* Preset() const { return _preset >= 0 ? &_presets[_preset] : nullptr; }
  const std::vector<GameFramework::PresetData>& Presets() const { return _presets; }
  ChitPanelView* View() const { return _view; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  ChitPanelView* _view;
  GameFramework::GameDataBase* _gameDataBase = nullptr;
  std::vector<GameFramework::PresetData> _presets;
  int _preset = -1;  ///< index into _presets, -1 = none
  int _coins = 0;
  ApplyPresetFn _applyPreset;
  ReloadAssetsFn _reloadAssets;
};

/// Builds the panel (hidden) under `canvas`; the presenter sits on the panel's object.
ChitPanelPresenter* BuildChitPanel(Engine::Transform* canvas);

}  // namespace GameUI
