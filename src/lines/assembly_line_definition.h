#pragma once
// One definition per assembly line: everything that differs between the bicycle, motorcycle
// and old-car lines. The factory, the stages, the HUD and the level content all read this
// table; nothing else keeps per-line arrays. It sits below the factory and the stages, so
// that later subsystems (clients, helpers, the autopilot) can read it too.
//
// Growing it: a new per-line fact (the machines' order along the conveyor, the conveyor,
// warehouse or shop placement) is one more field of AssemblyLineDefinition or LinePlacement,
// filled in the table in assembly_line_definition.cpp.
#include <cstdint>
#include <span>
#include <string_view>

#include <glm/vec4.hpp>

#include "arcade/game_items_type.h"
#include "balance/balance_fields.h"
#include "framework/game_stages_type.h"
#include "lines/game_buy_buttons.h"

namespace Gameplay::Balance {
class GameBalance;
}

namespace Gameplay {

/// What a station does to the product.
enum class LinePart : std::int32_t {
  Paint = 0,
  Wheels = 1,
  Glass = 2,
  Doors = 3,
};

/// One part a line is fed with: the stock that spawns it, the drop zone it is unloaded into and
/// the station that uses it. A line lists its feeds in the order its stations stand along the
/// conveyor, from the product spawn forward.
struct LineFeed {
  LinePart part = LinePart::Paint;
  IdleArcadeFramework::GameItemsType item = IdleArcadeFramework::GameItemsType::PaintBicycle;  ///< kind the stock spawns
  /// Balance group of the feed: the stock's "SpawnPeriod" and the bunker's "Capacity".
  Balance::BalanceFieldPrefix prefix = Balance::BalanceFieldPrefix::none;
};

/// Where a line stands in the hall, in world metres (x across the hall, z along it).
struct LinePlacement {
  float x = 0;        ///< centre of the line area across the hall
  float z = 8;        ///< centre of the line area along the hall
  float width = 11;   ///< size of the line area (and its green zone) across the hall [Limit: > 0]
  float length = 30;  ///< size of the line area along the hall [Limit: > 0]
};

struct AssemblyLineDefinition {
  std::string_view key;                        ///< snapshot key of the line, also its analytics level name
  GameStagesType stage = GameStagesType::unknown;  ///< the stage the line's products count toward
  GameBuyButtons buyButton = GameBuyButtons::BicycleLine;  ///< tag of its buy button; its name keys the stored price
  std::string_view summaryName;                ///< the stage's name in the program's summary
  std::string_view assetName;                  ///< its palette and upgrade list in the settings assets
  std::string_view balanceName;                ///< its member of the balance asset, for messages
  std::string_view productCostName;            ///< the money-per-product member of that record, for messages
  std::string_view greenZoneName;              ///< the scene object shown while the line is closed
  glm::vec4 theme{1, 1, 1, 1};                 ///< colour of its machines, pads and crates, linear RGBA 0..1
  LinePlacement placement;
  std::span<const LineFeed> feeds;             ///< in the order the stations stand along the conveyor
  Balance::BalanceFieldPrefix endurancePrefix = Balance::BalanceFieldPrefix::none;  ///< its "Endurance" field
  int (*lineCost)(const Balance::GameBalance&) = nullptr;     ///< coins to buy the line
  int (*productCost)(const Balance::GameBalance&) = nullptr;  ///< coins a finished product brings
};

/// The three lines, in the factory's order: bicycle, motorcycle, old car.
std::span<const AssemblyLineDefinition> AssemblyLineDefinitions();
/// The line of that key (exact comparison), of that stage, or of that buy button; nullptr
/// when there is none.
const AssemblyLineDefinition* FindAssemblyLineDefinition(std::string_view keyName);
const AssemblyLineDefinition* FindAssemblyLineDefinition(GameStagesType stage);
const AssemblyLineDefinition* FindAssemblyLineDefinition(GameBuyButtons buyButton);
/// The line whose feeds include that item kind; nullptr for money, tools and unknown kinds.
const AssemblyLineDefinition* FindAssemblyLineDefinition(IdleArcadeFramework::GameItemsType item);

}  // namespace Gameplay
