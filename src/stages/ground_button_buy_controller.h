#pragma once
// A line's ground buy button: the price still to be paid, stored as decimal text under the
// button tag's name ("BicycleLine", "MotorcycleLine", "OldCarLine") after every instalment,
// shown as "${0}" on the button, and OnBuy when it reaches zero or less.
#include <cstdint>
#include <string>

#include "arcade/player_ground_buttons_sensor.h"
#include "factory/line_buy_button.h"
#include "lines/game_buy_buttons.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"

namespace GameFramework {
class ISaveRestore;
}

class GroundButtonBuyView;

class GroundButtonBuyController : public Engine::Component,
                                  public IdleArcadeFramework::IBuyButtonController,
                                  public ILineBuyButton {
 public:
  Engine::Signal<GroundButtonBuyController*> OnBuy;  ///< the price reached zero or less
  bool _isInteractable = true;                        ///< reacts to the player
  GameBuyButtons _buttonTag = GameBuyButtons::BicycleLine;
  GroundButtonBuyView* _view = nullptr;               ///< its looks (same object)
  std::int32_t _startPrice = -1;                      ///< coins for the whole line; set before Initialize

  bool Interactable() const { return _isInteractable; }
  void SetInteractable(bool interactable);
  GameBuyButtons ButtonTag() const { return _buttonTag; }
  std::int32_t StartPrice() const { return _startPrice; }
  void SetStartPrice(std::int32_t price) override { _startPrice = price; }
  /// The store the price goes to; by default the global registry's ISaveRestore.
  void SetSaveRestore(GameFramework::ISaveRestore* store) { _saveRestore = store; }

  /// Loads the stored remainder, or seeds it with the start price (stored at once when > 0).
  void Initialize() override;
  // IBuyButtonController
  std::int32_t Price() const override { return _price; }
  /// Sets, stores and shows the price; at 0 or less raises OnBuy and hides the button first.
  void SetPrice(std::int32_t price) override;
  void SetProgress(float progress) override;

  void UpdateView();
  /// Shows a hidden button with its grow-in, the pulse following when that is done.
  void Activate() override;
  void SetShown(bool shown) override;
  /// The ground button behind a line's buy button; nullptr for any other kind.
  static GroundButtonBuyController* Of(ILineBuyButton* button) {
    return dynamic_cast<GroundButtonBuyController*>(button);
  }
  /// Shows the hold rings and fills them over `activationTimeout` seconds.
  void StartHold(float activationTimeout);
  /// Hides the hold rings and stops their tweens.
  void Break();

  /// "${0}" with the amount.
  static std::string PriceText(std::int32_t price);
  /// The stored text read as a decimal integer; false for anything else (then `out` is kept).
  static bool ParsePrice(const std::string& text, std::int32_t& out);
  std::string StoreKey() const { return std::string(GameBuyButtonsName(_buttonTag)); }

 protected:
  void Awake() override;

 private:
  void Store();
  std::int32_t _price = -1;
  GameFramework::ISaveRestore* _saveRestore = nullptr;
  bool _pulseAttached = false;
};
