// Carrying in a real window under a virtual X server: from a save with the bicycle line open, the
// mouse (moved through the X server by xdotool, as a finger on the joystick) drags the worker onto
// the paint stock's pad, where it loads a stack, and on to the paint station's drop zone, where
// the stack flies into the tank. Skipped when Xvfb, xdotool or a window cannot be had here.
// CARRYING_SHOTS=<folder> keeps a picture of each moment there (carrying-1.png at the stock,
// carrying-2.png on the way, carrying-3.png at the drop zone; the README's picture is the three
// side by side at half size).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "arcade/actor_stock_items_loader.h"
#include "content/game_presets.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "factory/paint_receiver.h"
#include "level/level_driver.h"
#include "window_session.h"

namespace {

constexpr int kFlightFrames = 6;  ///< after the first can leaves the stack: high in its arc

TEST(CarryingWindow, DragsTakeTheWorkerToTheStockAndItsStackIntoTheStationsTank) {
  WindowSession::Game game(3, [] { Content::ApplyPreset("Bicycle line open"); });
  if (!game.skip.empty()) GTEST_SKIP() << game.skip;
  ASSERT_TRUE(game.ok) << game.error;
  auto* factory = game.world->FindObjectOfType<Factory>();
  ASSERT_NE(factory, nullptr);
  AssemblyLine* line = factory->Line(0);
  game.Frames(90);  // the line rises and its stocks fill
  ASSERT_TRUE(line->IsOpened()) << "the preset's line is not open";
  const LevelDriver::Feed paint = LevelDriver::FindFeed(line, "PaintBicycle");
  ASSERT_TRUE(paint);
  auto* loader = game.world->Find("Player")->GetComponent<IdleArcadeFramework::ActorStockItemsLoader>();
  ASSERT_NE(loader, nullptr);
  auto* tank = dynamic_cast<PaintReceiver*>(paint.bunker->Receiver());
  ASSERT_NE(tank, nullptr);
  int received = 0;  // the station paints from the tank meanwhile: its count is no tally
  tank->OnReceiveItem.Add([&received](IdleArcadeFramework::PortableItem*) { ++received; }, &received);

  const char* shots = std::getenv("CARRYING_SHOTS");
  auto shot = [&](int n) {
    if (!shots) return;
    game.world->Render();
    game.display->SaveScreenshot(std::string(shots) + "/carrying-" + std::to_string(n) + ".png");
  };

  ASSERT_TRUE(game.DragTo(paint.pad->GetTransform().Position(), 0.4f)) << "the drag did not bring the worker to the stock";
  const int full = static_cast<int>(loader->_loadMaxCount);
  for (int f = 0; f < 600 && loader->Count() < full; f += 5) game.Frames(5);
  ASSERT_EQ(loader->Count(), full) << "the worker standing on the stock's pad loaded no full stack";
  shot(1);

  const glm::vec3 zone = paint.bunker->GetTransform().Position();
  const float way = glm::length(glm::vec2(zone.x, zone.z) - glm::vec2(game.Worker()->Position().x, game.Worker()->Position().z));
  // The first can to leave the stack is caught in the air, a few frames on: on the way in (the
  // drop zone takes from its edge) or standing on it.
  int frame = 0, firstOff = -1;
  bool halfway = false, caught = false;
  auto watch = [&] {
    if (firstOff < 0 && loader->Count() < full) firstOff = frame;
    if (!caught && firstOff >= 0 && frame >= firstOff + kFlightFrames) {
      caught = true;
      shot(3);
    }
  };
  ASSERT_TRUE(game.DragTo(zone, 0.4f, 1500, [&](float left) {
    frame += 4;
    if (!halfway && left <= way * 0.5f) {
      halfway = true;
      shot(2);
    }
    watch();
  })) << "the drag did not bring the worker to the drop zone";
  for (int f = 0; f < 600 && (loader->Count() > 0 || !caught); ++f) {
    game.Frames(1);
    ++frame;
    watch();
  }
  EXPECT_EQ(loader->Count(), 0) << "the stack stayed on the worker's back at the drop zone";
  game.Frames(60);  // the last can lands
  EXPECT_EQ(received, full);
  tank->OnReceiveItem.RemoveKey(&received);
}

}  // namespace
