#include "game/save_notice.h"

#include "framework/ui_kit.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/store/pref_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace GameFramework {

SaveNotice* SaveNotice::Build(Engine::Transform* hud) {
  Engine::Image* panel = GameUI::Kit::AddImage(hud, "Save Notice", Engine::Sprite::RoundedRectangle, GameUI::Kit::kRed);
  // Under the coins and the stage bar, above the worker: read at a glance, clear of the thumb.
  panel->Place({0.5f, 1}, {0, -560}, {900, 170});
  panel->Shadow = true;
  panel->RaycastTarget = false;  // never takes a tap meant for the game
  Engine::Text* title = GameUI::Kit::AddText(&panel->GetTransform(), "Title", kText, 54, GameUI::Kit::kWhite, 4);
  title->Stretch(30, 30, 70, 16);
  title->RaycastTarget = false;
  Engine::Text* detail = GameUI::Kit::AddText(&panel->GetTransform(), "Detail", "", 38, GameUI::Kit::kWhite, 3);
  detail->Stretch(30, 30, 14, 100);
  detail->RaycastTarget = false;
  panel->GetGameObject()->SetActive(false);
  // The watcher lives on the HUD itself, which stays active while the panel is hidden.
  auto* notice = hud->GetGameObject()->AddComponent<SaveNotice>();
  notice->_panel = panel;
  notice->_title = title;
  notice->_detail = detail;
  return notice;
}

bool SaveNotice::Shown() const { return _panel && _panel->GetGameObject()->ActiveSelf(); }

void SaveNotice::Update() {
  if (_left > 0) {
    _left -= Engine::Time::Delta();
    if (_left <= 0 && _panel) _panel->GetGameObject()->SetActive(false);
    return;
  }
  Engine::PrefStore* store = Engine::PrefStore::Shared();
  if (!store || !_panel || !store->TakeNotSavingNotice()) return;
  if (_detail)
    _detail->SetText(store->CanSave() ? "The disk may be full; the game keeps trying"
                                      : "The save folder cannot be written");
  _panel->GetGameObject()->SetActive(true);
  _left = kShownSeconds;
}

}  // namespace GameFramework
