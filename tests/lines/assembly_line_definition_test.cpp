/*
 * Checks the table of assembly lines against its lookups, its feeds and the balance it draws
 * numbers from. The tests walk AssemblyLineDefinitions() by index, so the order of the table is
 * part of what they hold: bicycle, motorcycle, old car. Names and lookups come first, then the
 * parts fed to the lines, then the tie to the balance: the shipped settings must define the fields
 * the feeds name, while prices are checked on a balance filled in by the test.
 */
#include "lines/assembly_line_definition.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "balance/game_balance.h"
#include "platform/device/text_resources.h"
#include "platform/store/json_serializer.h"

namespace {

using Gameplay::AssemblyLineDefinition;
using Gameplay::AssemblyLineDefinitions;
using Gameplay::FindAssemblyLineDefinition;
using Gameplay::Balance::BalanceFieldNames;
using Gameplay::Balance::BalanceFieldPrefix;
using Gameplay::Balance::BalanceFieldPrefixName;

// A parse failure is reported with its reason but does not stop the test: the caller still gets a
// balance object back and its own checks run.
Gameplay::Balance::GameBalance ShippedBalance() {
  Gameplay::Balance::GameBalance balance;
  std::string why;
  EXPECT_TRUE(Engine::Json::ReadStrict(Engine::TextResources::Read("Settings/GameBalance"), balance, &why)) << why;
  return balance;
}

TEST(AssemblyLineDefinitions, TheThreeLinesInFactoryOrderWithTheirStoredNames) {
  struct Case {
    const char* key;
    GameStagesType stage;
    GameBuyButtons button;
    const char* summaryName;
  };
  const Case cases[] = {
      {"Bicycle Assembly Line", GameStagesType::bicycle, GameBuyButtons::BicycleLine, "bicycle"},
      {"Motocycle Assembly Line", GameStagesType::motorcycle, GameBuyButtons::MotorcycleLine, "motorcycle"},
      {"OldCar Assembly Line", GameStagesType::oldCar, GameBuyButtons::OldCarLine, "oldCar"},
  };
  // Must be fatal: the loop below indexes the table by the cases, so the sizes have to agree
  // first.
  ASSERT_EQ(AssemblyLineDefinitions().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const AssemblyLineDefinition& line = AssemblyLineDefinitions()[i];
    EXPECT_EQ(line.key, cases[i].key);
    EXPECT_EQ(line.stage, cases[i].stage) << line.key;
    EXPECT_EQ(line.buyButton, cases[i].button) << line.key;
    EXPECT_EQ(line.summaryName, cases[i].summaryName) << line.key;
    // The summary name is the stage's stored name.
    EXPECT_EQ(line.summaryName, Engine::Json::EnumNames<GameStagesType>::Names()[static_cast<std::size_t>(line.stage)]);
    // Every way of finding a line finds this one.
    EXPECT_EQ(FindAssemblyLineDefinition(line.key), &line);
    // Addresses are compared, not contents: a lookup has to return the entry in the table itself
    // and not a copy.
    EXPECT_EQ(FindAssemblyLineDefinition(line.stage), &line);
    EXPECT_EQ(FindAssemblyLineDefinition(line.buyButton), &line);
    // An item leads back to one line, so no two lines can share a feed item.
    for (const Gameplay::LineFeed& feed : line.feeds) EXPECT_EQ(FindAssemblyLineDefinition(feed.item), &line);
  }
}

TEST(AssemblyLineDefinitions, UnknownKeysStagesAndItemsFindNoLine) {
  // The table's key is spelled "Motocycle" and the match is exact, so the usual spelling finds
  // nothing.
  EXPECT_EQ(FindAssemblyLineDefinition(std::string_view("Motorcycle Assembly Line")), nullptr);
  EXPECT_EQ(FindAssemblyLineDefinition(std::string_view("")), nullptr);
  EXPECT_EQ(FindAssemblyLineDefinition(GameStagesType::unknown), nullptr);
  EXPECT_EQ(FindAssemblyLineDefinition(IdleArcadeFramework::GameItemsType::ClientMoney), nullptr);
  EXPECT_EQ(FindAssemblyLineDefinition(IdleArcadeFramework::GameItemsType::FixTools), nullptr);
}

TEST(AssemblyLineDefinitions, EachLineIsFedWithItsOwnPartsInStationOrder) {
  using IdleArcadeFramework::GameItemsType;
  using Gameplay::LinePart;
  // The outer index is the line's place in the table, the inner order is the order of its feeds.
  // Whole vectors are compared, so a missing, extra or swapped feed fails.
  const std::vector<std::pair<LinePart, GameItemsType>> expected[] = {
      {{LinePart::Paint, GameItemsType::PaintBicycle}, {LinePart::Wheels, GameItemsType::WheelBicycle}},
      {{LinePart::Paint, GameItemsType::PaintMotorcycle},
       {LinePart::Wheels, GameItemsType::WheelMotorcycle},
       {LinePart::Glass, GameItemsType::GlassMotorcycle}},
      {{LinePart::Paint, GameItemsType::PaintOldCar},
       {LinePart::Wheels, GameItemsType::WheelOldCar},
       {LinePart::Glass, GameItemsType::GlassOldCar},
       {LinePart::Doors, GameItemsType::DoorsOldCar}},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const AssemblyLineDefinition& line = AssemblyLineDefinitions()[i];
    std::vector<std::pair<LinePart, GameItemsType>> got;
    for (const auto& f : line.feeds) got.emplace_back(f.part, f.item);
    EXPECT_EQ(got, expected[i]) << line.key;
  }
}

TEST(AssemblyLineDefinitions, EveryFeedIsBoundToFieldsTheShippedBalanceDefines) {
  // A feed under a prefix without its own fields spawns at someone else's period, and its
  // upgrades raise numbers nothing reads.
  const Gameplay::Balance::GameBalance balance = ShippedBalance();
  // Kept across the lines, so a prefix may not repeat within a line or between two: the 2 + 3 + 4
  // feeds need nine different prefixes.
  std::set<BalanceFieldPrefix> seen;
  for (const AssemblyLineDefinition& line : AssemblyLineDefinitions()) {
    for (const Gameplay::LineFeed& feed : line.feeds) {
      EXPECT_NE(feed.prefix, BalanceFieldPrefix::none) << line.key;
      EXPECT_TRUE(seen.insert(feed.prefix).second) << "shared prefix " << BalanceFieldPrefixName(feed.prefix);
      for (const char* field : {BalanceFieldNames::SpawnPeriod, BalanceFieldNames::Capacity})
        EXPECT_NE(balance.GameBalanceFields().GetField(BalanceFieldPrefixName(feed.prefix), field), nullptr)
            << BalanceFieldPrefixName(feed.prefix) << "/" << field;
    }
    EXPECT_NE(balance.GameBalanceFields().GetField(BalanceFieldPrefixName(line.endurancePrefix),
                                                   BalanceFieldNames::Endurance),
              nullptr)
        << line.key;
  }
}

TEST(AssemblyLineDefinitions, PricesComeFromTheLinesOwnBalanceEntries) {
  Gameplay::Balance::GameBalance balance;
  // Six different numbers, so a line that reads another's entry, or swaps the line's price with
  // the product's, is caught: the motorcycle must give 120 and 25.
  balance._bicycleBalance = {50, 10};
  balance._motorcycleBalance = {120, 25};
  balance._oldCarBalance = {400, 60};
  const int expected[3][2] = {{50, 10}, {120, 25}, {400, 60}};
  for (std::size_t i = 0; i < 3; ++i) {
    const AssemblyLineDefinition& line = AssemblyLineDefinitions()[i];
    EXPECT_EQ(line.lineCost(balance), expected[i][0]) << line.key;
    EXPECT_EQ(line.productCost(balance), expected[i][1]) << line.key;
  }
}

}  // namespace
