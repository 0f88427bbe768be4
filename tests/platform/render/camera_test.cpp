#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_tweens.h"
#include "platform/render/renderer.h"
#include "platform/render/virtual_camera.h"

using namespace Engine;

namespace {
Camera* MakeCamera(glm::vec3 pos, glm::vec3 lookAt) {
  GameObject* go = GameObject::Create("Main Camera");
  go->GetTransform().SetPosition(pos);
  go->GetTransform().LookAt(lookAt);
  Camera* c = go->AddComponent<Camera>();
  c->SetViewportSize(540, 960);
  return c;
}
std::size_t BatchCount(const Renderer& r) { return r.LastFrame().batches.size(); }
void Near(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Camera, ProjectsPointsToPixelsAndRaysBackThroughThem) {
  World world;
  Camera* cam = MakeCamera({0, 14, -10}, {0, 0, 0});
  ASSERT_EQ(Camera::Main(), cam);
  bool inFront = false;
  glm::vec2 centre = cam->WorldToScreenPoint({0, 0, 0}, &inFront);
  EXPECT_TRUE(inFront);
  EXPECT_NEAR(centre.x, 270, 0.5f);
  EXPECT_NEAR(centre.y, 480, 0.5f);
  // +x is the right of the screen, farther +z is higher up.
  EXPECT_GT(cam->WorldToScreenPoint({3, 0, 0}).x, 270);
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, 5}).y, 480);
  cam->WorldToScreenPoint({0, 14, -20}, &inFront);
  EXPECT_FALSE(inFront);

  for (glm::vec3 p : {glm::vec3(4, 0, 3), glm::vec3(-6, 1, -2), glm::vec3(0.5f, 2, 8)}) {
    glm::vec2 px = cam->WorldToScreenPoint(p);
    glm::vec3 o, d;
    cam->ScreenPointToRay(px, &o, &d);
    EXPECT_NEAR(glm::length(d), 1, 1e-4f);
    // The ray passes through the point.
    float t = glm::dot(p - o, d);
    Near(o + d * t, p, 2e-3f);
  }
}

TEST(Renderer, CullsObjectsOutsideTheViewAndBatchesRepeatedMeshes) {
  World world;
  MakeCamera({0, 14, -10}, {0, 0, 0});
  for (int i = 0; i < 10; ++i) AddMeshChild(nullptr, Meshes::Box(), {i - 5.0f, 0, 0}, glm::vec3(1), glm::vec4(1));
  AddMeshChild(nullptr, Meshes::Sphere(), {0, 0, 2}, glm::vec3(1), glm::vec4(1));
  AddMeshChild(nullptr, Meshes::Box(), {0, 0, -60}, glm::vec3(1), glm::vec4(1));   // behind the camera
  AddMeshChild(nullptr, Meshes::Box(), {500, 0, 0}, glm::vec3(1), glm::vec4(1));   // far to the side
  GameObject* hidden = AddMeshChild(nullptr, Meshes::Box(), {0, 0, 0}, glm::vec3(1), glm::vec4(1));
  hidden->SetActive(false);
  world.Step(1.0 / 60);
  world.Render();
  Renderer& r = world.Module<Renderer>();
  RenderStats s = r.Stats();
  EXPECT_EQ(s.instancesDrawn, 11);
  EXPECT_EQ(s.culled, 2);
  EXPECT_EQ(BatchCount(r), 2u);  // the boxes in one batch, the sphere in another
  EXPECT_EQ(s.drawCalls, 1);    // and all of them in one draw of world vertices
  // A big object whose centre is outside but which reaches into the view is kept.
  AddMeshChild(nullptr, Meshes::Box(), {40, 0, 0}, glm::vec3(70, 1, 1), glm::vec4(1));
  world.Render();
  EXPECT_EQ(r.Stats().instancesDrawn, 12);
}

TEST(Renderer, ObjectsSmallOnTheScreenDrawTheirCoarseStandIn) {
  World world;
  MakeCamera({0, 14, -10}, {0, 0, 0});
  const MeshHandle box = Meshes::RoundedBox(0.3f);
  ASSERT_NE(box->coarse, nullptr);
  AddMeshChild(nullptr, box, {-2, 0, 0}, glm::vec3(0.8f), glm::vec4(1));  // a crate, a few dozen pixels
  AddMeshChild(nullptr, box, {2, 0, 0}, glm::vec3(6.0f), glm::vec4(1));   // a third of the screen
  world.Render();
  const RenderFrame& f = world.Module<Renderer>().LastFrame();
  ASSERT_EQ(f.batches.size(), 2u);
  int coarse = 0, full = 0;
  for (const RenderBatch& b : f.batches) {
    EXPECT_EQ(b.instanceCount, 1u);
    coarse += b.mesh == box->coarse;
    full += b.mesh == box.Get();
  }
  EXPECT_EQ(coarse, 1);
  EXPECT_EQ(full, 1);
}

TEST(Renderer, TransparentAndFadedMaterialsDrawAfterOpaqueFarthestFirst) {
  World world;
  MakeCamera({0, 14, -10}, {0, 0, 0});
  auto* nearBox = AddMeshChild(nullptr, Meshes::Box(), {0, 0, -2}, glm::vec3(1), glm::vec4(1, 0, 0, 0.5f));
  auto* farBox = AddMeshChild(nullptr, Meshes::Box(), {0, 0, 6}, glm::vec3(1), glm::vec4(0, 1, 0, 0.5f));
  AddMeshChild(nullptr, Meshes::Box(), {2, 0, 0}, glm::vec3(1), glm::vec4(1));
  world.Render();
  const RenderFrame& f = world.Module<Renderer>().LastFrame();
  // Two batches: the opaque box, then both see-through boxes in one call, farthest first.
  ASSERT_EQ(f.batches.size(), 2u);
  EXPECT_FALSE(f.batches[0].transparent);
  EXPECT_TRUE(f.batches[1].transparent);
  EXPECT_EQ(f.batches[1].instanceCount, 2u);
  EXPECT_EQ(f.instances[f.batches[1].firstInstance].color, glm::vec4(0, 1, 0, 0.5f));
  EXPECT_EQ(f.instances[f.batches[1].firstInstance + 1].color, glm::vec4(1, 0, 0, 0.5f));
  (void)nearBox;
  (void)farBox;
}

TEST(RenderTweens, ColorAndFadeReachTheirEndAndDieWithTheObject) {
  World world;
  GameObject* go = AddMeshChild(nullptr, Meshes::Box(), {}, glm::vec3(1), glm::vec4(1));
  MeshRenderer* r = go->GetComponent<MeshRenderer>();
  Tweens::Color(*r, {1, 0, 0, 1}, 0.5f);
  for (int i = 0; i < 40; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(r->Color(), glm::vec4(1, 0, 0, 1));
  Tweens::Fade(*r, 0.0f, 0.5f);
  world.Step(1.0 / 60);
  world.Step(1.0 / 60);
  EXPECT_LT(r->Color().a, 1.0f);
  EXPECT_GT(r->Color().a, 0.0f);
  EXPECT_GT(Tweens::Kill(r), 0);
  Tweens::Color(*r, {0, 0, 1, 1}, 1.0f);
  GameObject::Destroy(go);
  world.Step(1.0 / 60);  // the tween is killed with its object, nothing touches freed memory
  SUCCEED();
}

class CameraBrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    worker = GameObject::Create("Worker");
    worker->GetTransform().SetPosition({2, 0, 3});
    GameObject* camGo = GameObject::Create("Main Camera");
    cam = camGo->AddComponent<Camera>();
    brain = camGo->AddComponent<CameraBrain>();
    brain->DefaultBlend = 1.0f;
    follow = GameObject::Create("Follow Camera")->AddComponent<VirtualCamera>();
    follow->Follow = &worker->GetTransform();
    follow->FollowDamping = 0;
    follow->FieldOfView = 60;
    GameObject* helpGo = GameObject::Create("Help Camera");
    helpGo->GetTransform().SetPosition({20, 8, 20});
    helpGo->GetTransform().LookAt({14, 0, 30});
    help = helpGo->AddComponent<VirtualCamera>();
    help->Priority = 20;
    help->FieldOfView = 35;
    helpGo->SetActive(false);
  }
  void RunFor(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) world.Step(1.0 / 60);
  }
  World world;
  GameObject* worker;
  Camera* cam;
  CameraBrain* brain;
  VirtualCamera* follow;
  VirtualCamera* help;
};

TEST_F(CameraBrainTest, FollowCameraKeepsItsOffsetLookingDownAtTheTarget) {
  RunFor(0.1f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  Near(cam->GetTransform().Position(), glm::vec3(2, 14, -7));
  glm::vec3 fwd = cam->GetTransform().Forward();
  EXPECT_NEAR(glm::degrees(std::asin(-fwd.y)), 54.46f, 0.1f);
  worker->GetTransform().SetPosition({-4, 0, 10});
  RunFor(0.1f);
  Near(cam->GetTransform().Position(), glm::vec3(-4, 14, 0));
  follow->FieldOfView = 42;
  RunFor(0.05f);
  EXPECT_FLOAT_EQ(cam->FieldOfView, 42);
}

TEST_F(CameraBrainTest, HelpCameraTakesOverAfterTheBlendAndTheViewReturnsWhenDisabled) {
  RunFor(0.5f);
  const glm::vec3 followPos = cam->GetTransform().Position();
  help->GetGameObject()->SetActive(true);
  RunFor(0.5f);
  EXPECT_TRUE(brain->IsBlending());
  glm::vec3 mid = cam->GetTransform().Position();
  EXPECT_GT(glm::distance(mid, followPos), 1.0f);
  EXPECT_GT(glm::distance(mid, glm::vec3(20, 8, 20)), 1.0f);
  EXPECT_GT(cam->FieldOfView, 35);
  EXPECT_LT(cam->FieldOfView, 60);
  RunFor(0.6f);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(brain->ActiveVirtualCamera(), help);
  Near(cam->GetTransform().Position(), glm::vec3(20, 8, 20));
  EXPECT_FLOAT_EQ(cam->FieldOfView, 35);

  help->GetGameObject()->SetActive(false);
  RunFor(0.2f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  EXPECT_TRUE(brain->IsBlending());
  RunFor(1.0f);
  Near(cam->GetTransform().Position(), followPos);
  EXPECT_FLOAT_EQ(cam->FieldOfView, 60);
}

TEST_F(CameraBrainTest, EqualPriorityGoesToTheMostRecentlyEnabledAndDestroyedTargetsAreDropped) {
  help->Priority = follow->Priority;
  RunFor(0.1f);
  help->GetGameObject()->SetActive(true);
  RunFor(0.1f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), help);
  follow->SetEnabled(false);
  follow->SetEnabled(true);
  RunFor(0.1f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  GameObject::Destroy(worker);
  RunFor(0.1f);
  EXPECT_EQ(follow->Follow, nullptr);
}
