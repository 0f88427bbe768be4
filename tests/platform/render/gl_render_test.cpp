#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"

using namespace Engine;

namespace {
std::unique_ptr<Display> OffscreenDisplay(int w, int h) {
  std::string error;
  auto d = Display::Create({w, h, true, false, "test"}, &error);
  if (!d) std::printf("no GL context: %s\n", error.c_str());
  return d;
}
/// A camera `at` looking at `target` (by default 14 m up and 10 m back, at the origin).
Camera* AddCamera(glm::vec3 at = {0, 14, -10}, glm::vec3 target = {0, 0, 0}) {
  GameObject* go = GameObject::Create("Main Camera");
  go->GetTransform().SetPosition(at);
  go->GetTransform().LookAt(target);
  return go->AddComponent<Camera>();
}
/// The sun, shining toward `direction`.
void AddLight(glm::vec3 direction = DirectionalLight::DefaultDirection()) {
  GameObject* go = GameObject::Create("Light");
  go->GetTransform().LookAt(direction);
  go->AddComponent<DirectionalLight>();
}
/// A light grey floor of `size` metres centred on the origin.
void AddFloor(glm::vec3 size = {20, 1, 30}) {
  AddMeshChild(nullptr, Meshes::Quad(), {0, 0, 0}, size, {0.86f, 0.85f, 0.82f, 1}, glm::quat(1, 0, 0, 0), "Floor");
}
}  // namespace

TEST(GlRenderer, DrawsALitBoxAtItsProjectedPixelAndWritesAValidPng) {
  auto display = OffscreenDisplay(270, 480);
  if (!display) GTEST_SKIP() << "no offscreen GLES 3 context on this machine";
  World world;
  Renderer& renderer = world.Module<Renderer>();
  renderer.AttachDisplay(display.get());
  ASSERT_TRUE(renderer.HasGpu());
  renderer.SetClearColor({0.8f, 0.85f, 0.9f, 1});

  Camera* cam = AddCamera();
  AddLight();
  AddFloor();
  GameObject* box = AddMeshChild(nullptr, Meshes::RoundedBox(0.2f), {0, 1, 0}, glm::vec3(2), {0.9f, 0.2f, 0.2f, 1});
  box->GetComponent<MeshRenderer>()->CastShadow = true;
  GameObject* side = AddMeshChild(nullptr, Meshes::Sphere(), {-3, 1, 2}, glm::vec3(1.5f), {0.1f, 0.6f, 0.6f, 1});
  side->AddComponent<BlobShadow>(0.9f);
  auto* ps = GameObject::Create("Puff")->AddComponent<ParticleSystem>();
  ps->GetTransform().SetPosition({3, 1, 0});
  ps->BurstCount = 20;
  ps->Play();
  world.Step(1.0 / 60);
  world.Render();
  EXPECT_EQ(cam->ViewportWidth(), 270);
  EXPECT_GT(renderer.Stats().drawCalls, 3);

  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(display->ReadPixels(rgba, &w, &h));
  ASSERT_EQ(w, 270);
  ASSERT_EQ(h, 480);
  auto pixel = [&](int x, int y) {
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    return glm::ivec3(p[0], p[1], p[2]);
  };
  std::set<int> colours;
  for (int y = 0; y < h; y += 4)
    for (int x = 0; x < w; x += 4) {
      glm::ivec3 c = pixel(x, y) / 16;
      colours.insert(c.r * 256 + c.g * 16 + c.b);
    }
  EXPECT_GE(colours.size(), 6u);
  // The box's top centre, seen from above, is clearly red.
  glm::vec2 at = cam->WorldToScreenPoint({0, 2, 0});
  glm::ivec3 c = pixel(static_cast<int>(at.x), static_cast<int>(at.y));
  EXPECT_GT(c.r, 150);
  EXPECT_LT(c.g, 110);
  EXPECT_LT(c.b, 110);
  // The sky corner keeps the clear colour.
  glm::ivec3 corner = pixel(2, 2);
  EXPECT_NEAR(corner.b, 230, 3);

  const std::string path = ::testing::TempDir() + "render_test.png";
  display->Present();  // the screenshot redraws the presented frame
  ASSERT_TRUE(display->SaveScreenshot(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(png.size(), 100u);
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(std::equal(sig, sig + 8, png.begin()));
  auto be32 = [&](std::size_t o) { return (png[o] << 24) | (png[o + 1] << 16) | (png[o + 2] << 8) | png[o + 3]; };
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(be32(16), 270);
  EXPECT_EQ(be32(20), 480);
  std::remove(path.c_str());
  renderer.AttachDisplay(nullptr);
}

TEST(GlRenderer, ABadDisplaySizeFallsBackAndTheNullBackendKeepsCounting) {
  World world;
  Renderer& renderer = world.Module<Renderer>();
  renderer.AttachDisplay(nullptr);
  EXPECT_FALSE(renderer.HasGpu());
  AddCamera();
  AddMeshChild(nullptr, Meshes::Box(), {0, 0, 0}, glm::vec3(1), glm::vec4(1));
  world.Render();
  EXPECT_EQ(renderer.Stats().instancesDrawn, 1);
  auto display = OffscreenDisplay(-5, 0);
  if (!display) GTEST_SKIP() << "no offscreen GLES 3 context on this machine";
  EXPECT_EQ(display->Width(), 540);
  EXPECT_EQ(display->Height(), 960);
}

// Without a wait after presenting, a software rasteriser queues every frame and the process
// grows by the frame's memory each time.
TEST(GlRenderer, PresentingKeepsAtMostTwoFramesInFlight) {
  auto display = OffscreenDisplay(270, 480);
  if (!display) GTEST_SKIP() << "no offscreen GLES 3 context on this machine";
  World world;
  Renderer& renderer = world.Module<Renderer>();
  renderer.AttachDisplay(display.get());
  AddCamera();
  AddMeshChild(nullptr, Meshes::Box(), {0, 0, 0}, glm::vec3(2), glm::vec4(1));
  int most = 0;
  for (int i = 0; i < 12; ++i) {
    world.Step(1.0 / 60);
    world.Render();
    display->Present();
    most = std::max(most, display->FramesInFlight());
  }
  EXPECT_GE(most, 1);  // fences are really made
  EXPECT_LE(most, Display::kMaxFramesInFlight);
  renderer.AttachDisplay(nullptr);
}

// A caster's shadow is a soft dark patch on the floor, slid away from the light by the caster's
// height; where two casters' shadows overlap the floor darkens once, not twice; a see-through
// caster throws none, and a caster just out of view still throws its shadow into it.
TEST(GlRenderer, CastersThrowSoftShadowsThatDarkenTheFloorOnce) {
  auto display = OffscreenDisplay(270, 480);
  if (!display) GTEST_SKIP() << "no offscreen GLES 3 context on this machine";
  World world;
  Renderer& renderer = world.Module<Renderer>();
  renderer.AttachDisplay(display.get());
  Camera* cam = AddCamera({-3, 14, -4}, {-3, 0, 0});
  AddLight({-1, -1, 0});  // from +x, 45° down: shadows slide by their height to -x
  AddFloor({30, 1, 30});
  // Two slabs held up at 3 m whose shadows overlap in z, and a see-through one.
  for (float z : {-0.45f, 0.45f})
    AddMeshChild(nullptr, Meshes::Box(), {0, 3, z}, {1, 0.2f, 1.5f}, {0.3f, 0.3f, 0.8f, 1})
        ->GetComponent<MeshRenderer>()
        ->CastShadow = true;
  GameObject* glass = AddMeshChild(nullptr, Meshes::Box(), {0, 3, 4}, {1, 0.2f, 1}, {0.8f, 0.9f, 1, 0.4f});
  glass->GetComponent<MeshRenderer>()->CastShadow = true;
  world.Step(1.0 / 60);
  world.Render();

  const RenderFrame& f = renderer.LastFrame();
  ASSERT_EQ(f.casterShadows.size(), 2u) << "one each for the solid casters, none for the glass";
  for (const ShadowQuad& q : f.casterShadows) {
    EXPECT_NEAR(q.rect.x, -3.0f, 0.1f) << "slid from x = 0 by the height of 3 m";
    EXPECT_GE(q.rect.z, 0.5f) << "covers the footprint";
  }

  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(display->ReadPixels(rgba, &w, &h));
  auto brightness = [&](glm::vec3 world) {
    const glm::vec2 at = cam->WorldToScreenPoint(world);
    const unsigned char* p = &rgba[(static_cast<std::size_t>(at.y) * w + static_cast<std::size_t>(at.x)) * 4];
    return p[0] + p[1] + p[2];
  };
  const int floor = brightness({-3, 0, 4.5f});
  const int single = brightness({-3, 0, -1.0f});
  const int overlap = brightness({-3, 0, 0});
  EXPECT_LT(single, floor - 40) << "the shadow darkens the floor";
  EXPECT_NEAR(overlap, single, 6) << "overlapping shadows darken once";
  renderer.AttachDisplay(nullptr);
}

TEST(GlRenderer, MirroredObjectsKeepTheFacesTheGpuWouldDraw) {
  // Back faces are left out on the CPU by the GPU's own winding rule; a mirrored object turns
  // its winding over, so the faces kept must turn over with it, or nothing of it is drawn.
  auto display = OffscreenDisplay(270, 480);
  if (!display) GTEST_SKIP() << "no offscreen GLES 3 context on this machine";
  World world;
  Renderer& renderer = world.Module<Renderer>();
  renderer.AttachDisplay(display.get());
  renderer.SetClearColor({0.8f, 0.85f, 0.9f, 1});
  Camera* cam = AddCamera();
  AddLight();
  AddFloor();
  // Held up off the floor: seen from above, the mirrored box shows the inside of its bottom.
  AddMeshChild(nullptr, Meshes::RoundedBox(0.2f), {-2.5f, 2, 0}, glm::vec3(2), {0.9f, 0.2f, 0.2f, 1});
  AddMeshChild(nullptr, Meshes::RoundedBox(0.2f), {2.5f, 2, 0}, {-2, 2, 2}, {0.9f, 0.2f, 0.2f, 1});
  world.Step(1.0 / 60);
  world.Render();
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(display->ReadPixels(rgba, &w, &h));
  for (float x : {-2.5f, 2.5f}) {
    SCOPED_TRACE(x < 0 ? "plain box" : "mirrored box");
    const glm::vec2 at = cam->WorldToScreenPoint({x, 2, 0});
    const unsigned char* p = &rgba[(static_cast<std::size_t>(at.y) * w + static_cast<std::size_t>(at.x)) * 4];
    EXPECT_GT(int(p[0]), int(p[1]) + 40) << "red, not the floor behind it: " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  }
  renderer.AttachDisplay(nullptr);
}
