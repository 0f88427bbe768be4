// The showroom drawn offscreen through the real renderer: a picture, not a blank frame, with
// the worker where the camera projects it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "content/showroom.h"
#include "content/showroom_hud.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"

TEST(ShowroomRender, DrawsADetailedPictureWithTheWorkerAtItsProjectedPosition) {
  std::string error;
  Engine::DisplayOptions options;
  options.offscreen = true;
  auto display = Engine::Display::Create(options, &error);
  if (!display) GTEST_SKIP() << "no GL context here: " << error;
  Engine::World world;
  world.Module<Engine::Renderer>().AttachDisplay(display.get());
  world.Module<Engine::UiSystem>().SetScreenSize(display->Width(), display->Height());
  Content::RegisterShowroom(world);
  world.LoadScene("Showroom");
  Content::BuildShowroomHud();
  for (int i = 0; i < 30; ++i) {
    world.Step(1.0 / 60);
    world.Render();
  }
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(display->ReadPixels(rgba, &w, &h));
  ASSERT_EQ(w, 540);
  ASSERT_EQ(h, 960);
  if (const char* dir = std::getenv("FACTORY_SCREENSHOT_DIR")) display->SaveScreenshot(std::string(dir) + "/showroom.png");

  std::set<int> colours;  // in 5-bit channels, so shading noise does not count
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    colours.insert((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
  EXPECT_GT(colours.size(), 200u);

  Engine::GameObject* worker = world.Find("Worker");
  ASSERT_NE(worker, nullptr);
  bool inFront = false;
  // The overalls sit about 0.8 m above the worker's feet.
  glm::vec2 px = Engine::Camera::Main()->WorldToScreenPoint(worker->GetTransform().Position() + glm::vec3(0, 0.8f, 0), &inFront);
  ASSERT_TRUE(inFront);
  ASSERT_TRUE(px.x >= 0 && px.x < w && px.y >= 0 && px.y < h);
  const unsigned char* c = &rgba[(static_cast<std::size_t>(px.y) * w + static_cast<std::size_t>(px.x)) * 4];
  // Blue overalls (or the yellow hat above them), never the pale grey floor.
  const bool blue = c[2] > c[0] + 40 && c[2] > 90;
  const bool yellow = c[0] > 180 && c[1] > 140 && c[2] < 110;
  EXPECT_TRUE(blue || yellow) << "pixel " << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
}
