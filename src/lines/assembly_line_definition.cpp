/*
 * Holds the constant table of the assembly lines and finds rows in it. Each row views its own feed
 * array through a span, while its two cost members are functions that read whatever balance the
 * caller passes, so no price is stored here. The `FindAssemblyLineDefinition` overloads differ
 * only in the test they hand to `FindBy`. What they return points into the static table, so
 * callers neither own nor free it.
 */
#include "lines/assembly_line_definition.h"

#include <array>

#include "balance/game_balance.h"

namespace Gameplay {

namespace {

using Balance::BalanceFieldPrefix;
using Balance::GameBalance;
using IdleArcadeFramework::GameItemsType;

// The table's spans refer to these arrays without copying them, so the arrays must live as long as
// the table. Their order is the station order: wheels go on after paint.
constexpr LineFeed kBicycleFeeds[] = {
    {LinePart::Paint, GameItemsType::PaintBicycle, BalanceFieldPrefix::BicyclePaint},
    {LinePart::Wheels, GameItemsType::WheelBicycle, BalanceFieldPrefix::BicycleWheels},
};
constexpr LineFeed kMotorcycleFeeds[] = {
    {LinePart::Paint, GameItemsType::PaintMotorcycle, BalanceFieldPrefix::MotorcyclePaint},
    {LinePart::Wheels, GameItemsType::WheelMotorcycle, BalanceFieldPrefix::MotorcycleWheels},
    {LinePart::Glass, GameItemsType::GlassMotorcycle, BalanceFieldPrefix::MotorcycleGlass},
};
// The longest list: the old car takes the motorcycle's three kinds of part, then doors. Each line
// has item kinds of its own, which is what lets an item identify its line.
constexpr LineFeed kOldCarFeeds[] = {
    {LinePart::Paint, GameItemsType::PaintOldCar, BalanceFieldPrefix::OldCarPaint},
    {LinePart::Wheels, GameItemsType::WheelOldCar, BalanceFieldPrefix::OldCarWheels},
    {LinePart::Glass, GameItemsType::GlassOldCar, BalanceFieldPrefix::OldCarGlass},
    {LinePart::Doors, GameItemsType::DoorsOldCar, BalanceFieldPrefix::OldCarDoors},
};

// Bicycle on the left, motorcycle in the middle, old car on the right; teal, orange, violet.
const std::array<AssemblyLineDefinition, 3> kLines{{
    {.key = "Bicycle Assembly Line",
     .stage = GameStagesType::bicycle,
     .buyButton = GameBuyButtons::BicycleLine,
     .summaryName = "bicycle",
     .assetName = "Bicycle",
     .balanceName = "_bicycleBalance",
     .productCostName = "_bicycleCost",
     .greenZoneName = "Bicycle Green Zone",
     .theme = {0.16f, 0.70f, 0.68f, 1},
     .placement = {.x = -14.0f},
     .feeds = kBicycleFeeds,
     .endurancePrefix = BalanceFieldPrefix::BicycleEndurance,
     .lineCost = [](const GameBalance& b) { return b.BicycleBalance().AssembleLineCost(); },
     .productCost = [](const GameBalance& b) { return b.BicycleBalance().BicycleCost(); }},
    {.key = "Motocycle Assembly Line",
     .stage = GameStagesType::motorcycle,
     .buyButton = GameBuyButtons::MotorcycleLine,
     .summaryName = "motorcycle",
     .assetName = "Motorcycle",
     .balanceName = "_motorcycleBalance",
     .productCostName = "_motorcycleCost",
     .greenZoneName = "Motocycle Green Zone",
     .theme = {1.00f, 0.56f, 0.18f, 1},
     .placement = {.x = 0.0f},
     .feeds = kMotorcycleFeeds,
     .endurancePrefix = BalanceFieldPrefix::MotorcycleEndurance,
     .lineCost = [](const GameBalance& b) { return b.MotorcycleBalance().AssembleLineCost(); },
     .productCost = [](const GameBalance& b) { return b.MotorcycleBalance().MotorcycleCost(); }},
    {.key = "OldCar Assembly Line",
     .stage = GameStagesType::oldCar,
     .buyButton = GameBuyButtons::OldCarLine,
     .summaryName = "oldCar",
     .assetName = "OldCar",
     .balanceName = "_oldCarBalance",
     .productCostName = "_oldCarCost",
     .greenZoneName = "OldCar Green Zone",
     .theme = {0.56f, 0.42f, 0.86f, 1},
     .placement = {.x = 14.0f},
     .feeds = kOldCarFeeds,
     .endurancePrefix = BalanceFieldPrefix::OldCarEndurance,
     .lineCost = [](const GameBalance& b) { return b.OldCarBalance().AssembleLineCost(); },
     .productCost = [](const GameBalance& b) { return b.OldCarBalance().OldCarCost(); }},
}};

// Scans in table order and stops at the first match, so a value shared by two rows would only ever
// find the earlier one. The loop takes references because the address returned must be that of the
// table's row, not of a copy.
template <class Pred> const AssemblyLineDefinition* FindBy(Pred pred) {
  for (const AssemblyLineDefinition& line : kLines)
    if (pred(line)) return &line;
  return nullptr;
}

}  // namespace

std::span<const AssemblyLineDefinition> AssemblyLineDefinitions() { return kLines; }

// Matches the whole key as the table spells it: "Bicycle Assembly Line" finds the first row, while
// "bicycle", which is a summary name, gives nullptr.
const AssemblyLineDefinition* FindAssemblyLineDefinition(std::string_view keyName) {
  return FindBy([&](const AssemblyLineDefinition& l) { return l.key == keyName; });
}

// No row carries `unknown`, so callers holding that stage get nullptr and must check for it.
const AssemblyLineDefinition* FindAssemblyLineDefinition(GameStagesType stage) {
  return FindBy([&](const AssemblyLineDefinition& l) { return l.stage == stage; });
}

const AssemblyLineDefinition* FindAssemblyLineDefinition(GameBuyButtons buyButton) {
  return FindBy([&](const AssemblyLineDefinition& l) { return l.buyButton == buyButton; });
}

// Searches the feeds inside each row: `WheelMotorcycle` fails both bicycle feeds, then matches the
// second motorcycle feed and yields the motorcycle line.
const AssemblyLineDefinition* FindAssemblyLineDefinition(IdleArcadeFramework::GameItemsType item) {
  return FindBy([&](const AssemblyLineDefinition& l) {
    for (const LineFeed& f : l.feeds)
      if (f.item == item) return true;
    return false;
  });
}

}  // namespace Gameplay
