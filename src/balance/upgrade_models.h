#pragma once
// The records of the upgrade dialog: which lists its two tabs show, what its header shows, what
// one row's presenter is given and what it hands its view.
#include <functional>
#include <string>

#include "balance/balance_fields.h"
#include "balance/upgrade_list.h"

namespace GameFramework {
class IGameCoins;
}

namespace Gameplay::Balance {

class BalanceService;

struct UpgradeDialogPanelsModel {
  const UpgradeListModel* PlayerPanel = nullptr;    ///< the worker's list
  const UpgradeListModel* AssemblePanel = nullptr;  ///< the line's list
};

struct UpgradeDialogModel {
  std::string PlayerMessage;    ///< the player tab's label
  std::string AssembleMessage;  ///< the line tab's label
  std::string ProductSprite;    ///< icon name of the line's product
};

/// Rewarded and interstitial advertisements. The game has no provider: every row is given none.
class IGameAds {
 public:
  virtual ~IGameAds() = default;
  virtual bool IsRewardedPresent() const = 0;
  virtual void RewardedRequest(std::function<void()> onSuccess, std::function<void()> onCancel) = 0;
  virtual bool IsInterstitialPresent() const = 0;
  virtual void InterstitialRequest() = 0;
};

struct UpgradeButtonPresenterModel {
  BalanceService* Balance = nullptr;
  BalanceFieldNameModel FieldName;
  GameFramework::IGameCoins* GameCoins = nullptr;  ///< null: every upgrade is affordable
  IGameAds* GameAds = nullptr;                     ///< always null in this game
};

struct UpgradeButtonViewModel {
  std::string FieldIcon;
  std::string FieldName;
  std::string FieldCurrentValue;  ///< "{0}", one decimal at most
  std::string FieldAddValue;      ///< "+{0}", empty when no upgrade is left
  std::string UpgradePrice;       ///< "{0}", empty when no upgrade is left
  bool IsActiveUpgradeByCoinsButton = false;
  bool IsActiveUpgradeByAdsButton = false;
};

}  // namespace Gameplay::Balance
