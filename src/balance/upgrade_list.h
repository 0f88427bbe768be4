#pragma once
// An upgrade list asset: the balance fields one tab of the upgrade dialog offers.
#include <string>
#include <vector>

#include "balance/balance_fields.h"

namespace Gameplay::Balance {

struct UpgradeListModel {
  std::string UpgradeHeader;  ///< the tab's title
  std::string Icon;           ///< the tab's icon name
  std::vector<BalanceFieldNameModel> UpgradableFields;  ///< display order
  template <class V> void VisitFields(V& v) {
    v("UpgradeHeader", UpgradeHeader);
    v("Icon", Icon);
    v("UpgradableFields", UpgradableFields);
  }
};

}  // namespace Gameplay::Balance
