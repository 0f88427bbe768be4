#pragma once
// What an upgrade ground button stands for: the line's upgrade list and the worker's. The
// button itself (a ground button of the carrying layer) and the worker's sensor sit above.
#include "balance/upgrade_list.h"
#include "platform/core/component.h"

namespace Gameplay::Balance {

class UpgradeGroundButtonController : public Engine::Component {
 public:
  const struct UpgradeListModel* _upgradeListModel = nullptr;        ///< the line's list (designer data)
  const struct UpgradeListModel* _playerUpgradeListModel = nullptr;  ///< the worker's list (designer data)
  const struct UpgradeListModel* UpgradeListModel() const { return _upgradeListModel; }
  const struct UpgradeListModel* PlayerUpgradeListModel() const { return _playerUpgradeListModel; }
};

}  // namespace Gameplay::Balance
