#pragma once
// The records posted on the bus, one class per channel. The framework is the bottom layer of
// the game, so a record carries a key or a stage rather than a pointer into a line: whoever
// listens finds what it needs by that key.
#include <string>

#include "framework/events.h"
#include "framework/game_stages_type.h"

class GroundButtonBuyController;
class ShopSellPoint;
class GameStageData;
namespace IdleArcadeFramework {
class PortableItem;
class PortableItemUnloadedZone;
}  // namespace IdleArcadeFramework
namespace Gameplay::Balance {
struct BalanceFieldSaveModel;
}

namespace GameFramework {

struct GameEvents {
  /// A line's buy button completed its purchase; the line is open and saved as open.
  struct AssembleLineBuy : EventRecord {
    std::string KeyName;  ///< the bought line's key ("Bicycle Assembly Line")
  };
  /// The last machine of a line finished a product.
  struct ProductBuild : EventRecord {
    GameStagesType Stage = GameStagesType::unknown;  ///< the stage of the product
  };
  /// A bought line changed the current stage.
  struct NextStage : EventRecord {
    GameStagesType Stage = GameStagesType::unknown;
  };
  /// A product was counted toward its stage.
  struct StageProgress : EventRecord {
    GameStageData* Data = nullptr;
  };
  /// A stage reached its product count.
  struct StageProgressDone : EventRecord {
    GameStageData* Data = nullptr;
  };
  /// A line's buy button was opened.
  struct ButtonBuyOpen : EventRecord {
    GroundButtonBuyController* Button = nullptr;
  };
  /// The player picked up money.
  struct CollectMoney : EventRecord {
    int Count = 0;
  };
  /// An actor unloaded one item into a zone.
  struct UnloadItem : EventRecord {
    IdleArcadeFramework::PortableItem* Item = nullptr;
    IdleArcadeFramework::PortableItemUnloadedZone* UnloadedZone = nullptr;
  };
  struct StartTutorial : EventRecord {
    int TutorialNumber = 0;
  };
  struct EndTutorial : EventRecord {
    int TutorialNumber = 0;
  };
  /// The balance service reported a changed field.
  struct BalanceFieldChanged : EventRecord {
    const Gameplay::Balance::BalanceFieldSaveModel* Field = nullptr;
  };
  /// The new-production popup was closed.
  struct NewProductMessageClose : EventRecord {
    std::string ProductName;
  };
  /// The parking slots of a sell point changed.
  struct ParkZoneProductsCount : EventRecord {
    int FreePlaceCount = 0;
    ShopSellPoint* SellPoint = nullptr;
  };
};

}  // namespace GameFramework
