/*
 * Keeps what is left to pay for a line and mirrors it to the save store and to both looks of the
 * button. Initialize takes the remainder from the store or falls back to the start price, so the
 * tag and start price must be set before it. Later payments come in through SetPrice, which
 * announces a finished purchase, then stores and redraws. The hold rings run apart from the price,
 * driven by StartHold, SetProgress and Break.
 */
#include "stages/ground_button_buy_controller.h"

#include <charconv>
#include <cstdio>

#include "framework/game_systems.h"
#include "framework/ui_motion.h"
#include "persistence/save_restore.h"
#include "platform/core/game_object.h"
#include "platform/ui/world_label.h"
#include "stages/ground_button_buy_view.h"

void GroundButtonBuyController::Awake() {
  if (!_view) _view = GetGameObject()->GetComponent<GroundButtonBuyView>();
  if (_view) {
    // Until _buyController is set, the view's Interactable is false and it drops touches and
    // exits.
    _view->_controller = this;
    _view->_buyController = this;
  }
}

void GroundButtonBuyController::SetInteractable(bool interactable) {
  _isInteractable = interactable;
  UpdateView();
}

bool GroundButtonBuyController::ParsePrice(const std::string& text, std::int32_t& out) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first foreign character, so ptr must reach the end: "120" gives 120,
  // while "120x", " 120" and a number beyond 32 bits fail. A minus sign is accepted, which fits
  // the negative remainder SetPrice can store.
  if (ec != std::errc() || ptr != end || text.empty()) return false;
  out = value;
  return true;
}

std::string GroundButtonBuyController::PriceText(std::int32_t price) { return "$" + std::to_string(price); }

void GroundButtonBuyController::Initialize() {
  // A store handed over through SetSaveRestore wins; the registry is asked only when there is
  // none.
  if (!_saveRestore)
    if (GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services())
      _saveRestore = services->Resolve<GameFramework::ISaveRestore>();
  const std::string text = _saveRestore ? _saveRestore->Load(StoreKey()) : std::string();
  std::int32_t stored = 0;
  if (!text.empty() && ParsePrice(text, stored)) {
    _price = stored;
    // A start price of 0 or less gives nothing to compare with, so the stored number stands. With
    // a start price of 500, a stored 700 falls back to 500.
    if (_startPrice > 0 && _price > _startPrice) {
      // More left to pay than the line costs: damage; the full price, said.
      std::fprintf(stderr, "save: %s: price left %d is above the line's price %d; set to %d, the stored text kept as %s.unreadable\n",
                   StoreKey().c_str(), _price, _startPrice, _startPrice, StoreKey().c_str());
      // Must come before Store, which writes the new price under the same key.
      GameFramework::KeepUnreadable(_saveRestore, StoreKey(), text);
      _price = _startPrice;
      Store();
    }
  } else {
    // Nothing stored, or a text that is no number: the button starts over at the full price
    // (the damaged text kept aside) rather than opening the line for nothing.
    if (!text.empty()) {
      std::fprintf(stderr, "save: %s: the price left is no whole number; the full price %d, the stored text kept as %s.unreadable\n",
                   StoreKey().c_str(), _startPrice, StoreKey().c_str());
      GameFramework::KeepUnreadable(_saveRestore, StoreKey(), text);
    }
    _price = _startPrice;
    // An unset start price (-1) is not stored: the next load would parse it as a genuine
    // remainder.
    if (_startPrice > 0) Store();
  }
  UpdateView();
}

void GroundButtonBuyController::SetPrice(std::int32_t price) {
  _price = price;
  if (_price <= 0) {
    // Listeners run while the object is still active and the final price is not yet stored, though
    // Price() already returns it.
    OnBuy.Invoke(this);
    GetGameObject()->SetActive(false);
  }
  // Stored after a purchase too: Initialize then finds 0 or less instead of an empty entry, and
  // neither restarts at the full price nor raises OnBuy again.
  Store();
  UpdateView();
}

void GroundButtonBuyController::Store() {
  if (_saveRestore) _saveRestore->Save(StoreKey(), std::to_string(_price));
}

void GroundButtonBuyController::UpdateView() {
  if (!_view) return;
  const std::string text = PriceText(_price);
  if (_view->_priceView) _view->_priceView->SetText(text);
  if (_view->_notInteractablepriceView) _view->_notInteractablepriceView->SetText(text);
  if (_view->_interactableParent) _view->_interactableParent->SetActive(_isInteractable);
  if (_view->_notInteractableParent) _view->_notInteractableParent->SetActive(!_isInteractable);
}

void GroundButtonBuyController::SetShown(bool shown) { GetGameObject()->SetActive(shown); }

void GroundButtonBuyController::Activate() {
  auto* appear = GetGameObject()->GetComponent<GameUI::ScaleOnAppear>();
  auto* pulse = GetGameObject()->GetComponent<GameUI::PulseByScale>();
  if (appear && pulse && !_pulseAttached) {
    // Once: a button activated again must not pulse twice over.
    appear->OnScaleDone.Add([pulse] { pulse->StartPulse(); }, this);
    _pulseAttached = true;
  }
  // Comes after the hook-up, so the pulse handler is in place before the object turns active.
  GetGameObject()->SetActive(true);
}

void GroundButtonBuyController::SetProgress(float progress) {
  if (!_view) return;
  for (Engine::WorldLabel* ring : _view->_activationProgress)
    if (ring) ring->RingFill = progress;
}

void GroundButtonBuyController::StartHold(float activationTimeout) {
  if (!_view) return;
  for (Engine::WorldLabel* ring : _view->_activationProgress) {
    if (!ring) continue;
    // A tween left from an earlier hold would keep writing RingFill against the new one; it is
    // found by the ring set as its target below.
    Engine::Tweens::Kill(ring);
    ring->ShowRing = true;
    ring->RingFill = 0.0f;
    Engine::Tweens::To([ring] { return ring->RingFill; }, [ring](float f) { ring->RingFill = f; }, 1.0f,
                       activationTimeout, ring)
        .SetEase(Engine::Ease::Linear)  // a timer: even pace
        .SetTarget(ring);
  }
}

void GroundButtonBuyController::Break() {
  if (!_view) return;
  for (Engine::WorldLabel* ring : _view->_activationProgress) {
    if (!ring) continue;
    // RingFill stays where the tween stopped; the next StartHold puts it back to 0.
    Engine::Tweens::Kill(ring);
    ring->ShowRing = false;
  }
}
