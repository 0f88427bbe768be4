#pragma once
// Designer data of the popup that announces a newly bought line.
#include <string>
#include <vector>

#include "lines/game_buy_buttons.h"

class ProductionPopupData {
 public:
  GameBuyButtons _fromButton = GameBuyButtons::BicycleLine;  ///< the buy button the entry belongs to
  std::string _protuctName;  ///< the product's name as shown
  std::string _icon;         ///< icon name
  int _price = 0;            ///< the price shown in the popup (display only) [Limit: 0..10000000]
  template <class V> void VisitFields(V& v) {
    v("_fromButton", _fromButton);
    v("_protuctName", _protuctName);
    v("_icon", _icon);
    v("_price", _price);
  }
};

class ProductionPopupSettings {
 public:
  std::vector<ProductionPopupData> ProductionItems;
  /// The first entry of that button, or nullptr.
  const ProductionPopupData* GetProductItem(GameBuyButtons buyButtonTag) const {
    for (const auto& p : ProductionItems)
      if (p._fromButton == buyButtonTag) return &p;
    return nullptr;
  }
  template <class V> void VisitFields(V& v) { v("ProductionItems", ProductionItems); }
};
