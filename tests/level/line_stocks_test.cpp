// The real level's stocks are bound to the balance fields of their own line's feeds.
#include <gtest/gtest.h>

#include <vector>

#include "arcade/items_spawner.h"
#include "arcade/items_stock.h"
#include "balance/balance_fields.h"
#include "content/game_app.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "level_driver.h"
#include "lines/assembly_line_definition.h"

namespace {

using Gameplay::Balance::BalanceFieldNames;
using Gameplay::Balance::BalanceFieldPrefix;
using Gameplay::Balance::BalanceFieldPrefixName;

// Reads the balance the game ships with, not a running spawner, so the test has an expected value
// independent of the level. A field that is absent comes back as -1 instead of failing here.
float ShippedField(BalanceFieldPrefix prefix, const char* field) {
  const auto* f = Content::Assets()->balance.GameBalanceFields().GetField(BalanceFieldPrefixName(prefix), field);
  return f ? f->FieldValue : -1.0f;
}

TEST(LineStocks, EveryStockOfABoughtLineSpawnsAtItsOwnFeedsPeriod) {
  LevelDriver::Game game(1);
  ASSERT_TRUE(game.ok) << game.error;
  // The shared fallback period: a stock bound to no prefix of its own would spawn at it.
  const float fallback = ShippedField(BalanceFieldPrefix::none, BalanceFieldNames::SpawnPeriod);
  const auto lines = Gameplay::AssemblyLineDefinitions();
  // The lines are bought one after another in the same game, so those bought earlier stay in the
  // world while a later one is checked.
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    game.factory->BuyLine(i);
    game.Step(2.0);  // the rise, then the stocks start
    AssemblyLine* line = game.factory->Line(i);
    ASSERT_NE(line, nullptr);
    std::vector<IdleArcadeFramework::ItemsStock*> stocks;
    // Searching only under this line's own object keeps another line's stock of the same item from
    // matching.
    line->GetGameObject()->GetComponentsInChildren(stocks);
    // Catches a surplus stock, which the loop over the feeds would pass by.
    ASSERT_EQ(stocks.size(), lines[i].feeds.size()) << lines[i].key;
    for (const Gameplay::LineFeed& feed : lines[i].feeds) {
      // Stays null both when no stock holds the item and when the matching stock has no spawner.
      IdleArcadeFramework::ItemsSpawner* spawner = nullptr;
      for (auto* stock : stocks)
        if (stock->_itemsType == feed.item) spawner = stock->GetComponent<IdleArcadeFramework::ItemsSpawner>();
      ASSERT_NE(spawner, nullptr) << lines[i].key << " has no stock of " << IdleArcadeFramework::GameItemsTypeName(feed.item);
      const float own = ShippedField(feed.prefix, BalanceFieldNames::SpawnPeriod);
      // Two absent fields also stop here, since -1 equals -1.
      ASSERT_NE(own, fallback) << "the shipped balance gives " << BalanceFieldPrefixName(feed.prefix)
                               << " the fallback period, so this case proves nothing";
      // The prefix is compared as well as the period, because two feeds with equal periods would
      // hide a swapped binding.
      EXPECT_EQ(spawner->Prefix(), feed.prefix) << IdleArcadeFramework::GameItemsTypeName(feed.item);
      EXPECT_FLOAT_EQ(spawner->SpawnPeriod, own) << IdleArcadeFramework::GameItemsTypeName(feed.item);
    }
  }
}

}  // namespace
