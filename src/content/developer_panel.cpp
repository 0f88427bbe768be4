/*
 * Flips the developer panel between shown and hidden, on F1 or once when the component starts with
 * the flag set, and builds it the first time it is wanted. The flag is read only in Start, so set
 * it before then.
 */
#include "content/developer_panel.h"

#include "content/game_presets.h"

#include "content/game_app.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "ui/chit_panel.h"

namespace Content {

namespace {
bool g_openAtStart = false;
}

void SetDeveloperPanelAtStart(bool open) { g_openAtStart = open; }

void DeveloperPanelKey::Start() {
  if (g_openAtStart) Toggle();
}

void DeveloperPanelKey::Update() {
  auto* input = Engine::World::Current().FindModule<Engine::Input>();
  const bool down = input && input->IsKeyDown(Engine::Key::F1);
  // Only the change from up to down counts, so holding the key does not flicker the panel.
  if (down && !_keyWasDown) Toggle();
  _keyWasDown = down;
}

void DeveloperPanelKey::Toggle() {
  if (!_panel) {
    _panel = GameUI::BuildChitPanel(&GetTransform());
    _panel->SetReloadAssets([](std::string* error) { return ReloadAssets(error); });
    // The same apply as the --preset flag: the stage record and the prices agree with its lines.
    _panel->SetApplyPreset([](const GameFramework::PresetData& preset) { return ApplyPreset(preset.PresetName); });
  }
  Engine::GameObject* go = _panel->GetGameObject();
  // A panel just built goes through this flip as well, so it has to arrive inactive for the first
  // call to show it.
  go->SetActive(!go->ActiveSelf());
  if (go->ActiveSelf()) go->GetTransform().SetAsLastSibling();  // over every dialog
}

}  // namespace Content
