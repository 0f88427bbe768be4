/*
 * Checks how products look while they are built, hidden and reused. Activating a product normally
 * strips it to a white frame without mounted parts, which is what makes pooled products come back
 * bare. PrepareToUse() is the exception: it shows a hidden, finished product as it was built by
 * locking that reset for a single activation. The remaining tests cover the old car's delayed
 * paint and the wheel rotation that follows the distance travelled.
 */
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "factory/bicycle_product.h"
#include "factory/motorcycle_product.h"
#include "factory/old_car_product.h"
#include "factory/wheels_rotator.h"
#include "factory_test_support.h"

using namespace FactoryTest;

namespace {
const glm::vec4 kProductRed{1, 0, 0, 1};
const glm::vec4 kWhite{1, 1, 1, 1};

Engine::GameObject* Part(Engine::GameObject* parent, const char* name) {
  return Engine::GameObject::Create(name, &parent->GetTransform());
}

Engine::Prefab MotorcyclePrefab() {
  return {"Motorcycle", [](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create("Motorcycle", parent);
            go->AddComponent<AssemblyProduct>();
            auto* look = go->AddComponent<MotorcycleProduct>();
            look->_frame = Part(go, "Frame");
            look->_frame->AddComponent<Engine::MeshRenderer>();
            look->_forwardWheel = Part(go, "ForwardWheel");
            look->_rearWheel = Part(go, "RearWheel");
            look->_glass = Part(go, "Glass");
            return go;
          }};
}

glm::vec4 FrameColor(Engine::GameObject* frame) { return frame->GetComponent<Engine::MeshRenderer>()->Color(); }

struct Pool {
  explicit Pool(Engine::Prefab prefab) {
    // An active holder: the products' own flags decide what is shown.
    holder = Engine::GameObject::Create("Holder");
    // A pool of one makes reuse certain: the next object taken after a return is the same product.
    pool = GameFramework::SimplePool<AssemblyProduct>(std::move(prefab), 1, &holder->GetTransform());
    pool.Initialize();
  }
  Engine::GameObject* holder;
  GameFramework::SimplePool<AssemblyProduct> pool;
};

/// Paints and mounts everything the motorcycle has.
void BuildUp(MotorcycleProduct* look) {
  // A duration of zero applies the colour at once, so tests can read it without stepping the
  // world.
  look->SetColor(kProductRed, 0);
  look->SetWheels({});
  look->SetGlass({});
}
}  // namespace

TEST(ProductLook, BicycleReusedFromThePoolComesBackBare) {
  Systems s;
  Pool p(BicyclePrefab());
  AssemblyProduct* product = p.pool.TakeObject();
  auto* look = product->GetComponent<BicycleProduct>();
  EXPECT_EQ(FrameColor(look->_frame), kWhite);
  EXPECT_FALSE(look->_forwardWheel->ActiveSelf());
  look->SetColor(kProductRed, 0.5f);
  bool mounted = false;
  look->SetWheels([&] { mounted = true; });
  EXPECT_TRUE(look->_forwardWheel->ActiveSelf());
  EXPECT_TRUE(look->_rearWheel->ActiveSelf());
  // Mounting takes 0.5 s, so the looks at 0.45 and 0.55 s fall on either side of its end. The
  // paint, also given 0.5 s, is finished by the second look.
  Seconds(s.world, 0.45);
  EXPECT_FALSE(mounted);  // reported after the part's build duration
  Seconds(s.world, 0.1);
  EXPECT_TRUE(mounted);
  EXPECT_EQ(FrameColor(look->_frame), kProductRed);
  // A leftover scale, to show that reuse restores the size along with the colour and wheels.
  product->GetTransform().SetLocalScale(glm::vec3(0.3f));
  product->ReturnToPool();
  ASSERT_EQ(p.pool.TakeObject(), product);
  EXPECT_EQ(FrameColor(look->_frame), kWhite);
  EXPECT_FALSE(look->_forwardWheel->ActiveSelf());
  EXPECT_FALSE(look->_rearWheel->ActiveSelf());
  EXPECT_EQ(product->GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST(ProductLook, PrepareToUseShowsAHiddenMotorcycleAsItWasBuilt) {
  Systems s;
  Pool p(MotorcyclePrefab());
  AssemblyProduct* product = p.pool.TakeObject();
  auto* look = product->GetComponent<MotorcycleProduct>();
  BuildUp(look);
  product->GetGameObject()->SetActive(false);  // parked out of sight
  // Sets the lock and activates the object; the activation then skips its reset and clears the
  // lock.
  look->PrepareToUse();
  EXPECT_TRUE(product->GetGameObject()->ActiveSelf());
  EXPECT_EQ(FrameColor(look->_frame), kProductRed);
  EXPECT_TRUE(look->_forwardWheel->ActiveSelf());
  EXPECT_TRUE(look->_glass->ActiveSelf());
  EXPECT_FALSE(look->LockResetOnEnable());  // used up by that one activation
  // The next plain activation resets again.
  product->GetGameObject()->SetActive(false);
  product->GetGameObject()->SetActive(true);
  EXPECT_EQ(FrameColor(look->_frame), kWhite);
  EXPECT_FALSE(look->_glass->ActiveSelf());
}

TEST(ProductLook, PrepareToUseOnAnActiveProductSetsNoLock) {
  Systems s;
  Pool p(MotorcyclePrefab());
  AssemblyProduct* product = p.pool.TakeObject();
  auto* look = product->GetComponent<MotorcycleProduct>();
  BuildUp(look);
  // The product is already active, so no activation follows that could use up a lock. One left
  // behind would make the next plain activation keep the old paint and wheels.
  look->PrepareToUse();
  EXPECT_FALSE(look->LockResetOnEnable());
  product->GetGameObject()->SetActive(false);
  product->GetGameObject()->SetActive(true);
  EXPECT_EQ(FrameColor(look->_frame), kWhite);
  EXPECT_FALSE(look->_forwardWheel->ActiveSelf());
}

TEST(OldCarProduct, PaintStartsHalfwayAndOnlyTheNamedMaterialChanges) {
  Systems s;
  Engine::GameObject* car;
  OldCarProduct* look;
  Engine::MeshRenderer *body, *roof;
  {
    Build b(s.world);
    car = Engine::GameObject::Create("OldCar");
    look = car->AddComponent<OldCarProduct>();
    body = Part(car, "Body")->AddComponent<Engine::MeshRenderer>();
    // The paint material sits in slot 1 here and is absent from the roof, so the car has to look
    // it up by name rather than by slot.
    body->SetMaterials({Engine::Material{"Chrome"}, Engine::Material{"Paint"}});
    roof = Part(car, "Roof")->AddComponent<Engine::MeshRenderer>();
    roof->SetMaterials({Engine::Material{"Chrome"}});
    look->_paintedParts = {body->GetGameObject(), roof->GetGameObject()};
    look->_wheels = {Part(car, "W1"), Part(car, "W2"), Part(car, "W3"), Part(car, "W4")};
    look->_doors = Part(car, "Doors");
    look->_glass = Part(car, "Glass");
  }
  EXPECT_FALSE(look->_wheels[3]->ActiveSelf());
  EXPECT_FALSE(look->_doors->ActiveSelf());
  look->SetColor(kProductRed, 2.0f);
  // Of the 2 s, the first passes without change and the second blends the colour. The looks fall
  // at 0.95 s, still white, at 1.5 s, half blended, and at 2.1 s, finished.
  Seconds(s.world, 0.95);
  EXPECT_EQ(body->Color(1), kWhite);
  Seconds(s.world, 0.55);
  const glm::vec4 mid = body->Color(1);
  // Green runs from 1 in white to 0 in red, so a value between the two shows a blend in progress
  // and not a jump.
  EXPECT_LT(mid.g, 0.99f);
  EXPECT_GT(mid.g, 0.01f);
  Seconds(s.world, 0.6);
  EXPECT_EQ(body->Color(1), kProductRed);
  EXPECT_EQ(body->Color(0), kWhite);
  EXPECT_EQ(roof->Color(0), kWhite);
  look->SetDoors({});
  look->SetWheels({});
  EXPECT_TRUE(look->_doors->ActiveSelf());
  EXPECT_TRUE(look->_wheels[3]->ActiveSelf());
}

TEST(WheelsRotator, TurnsTheWheelsByTheDistanceOverTheCircumference) {
  Systems s;
  Engine::GameObject *bike, *wheel;
  WheelsRotator* rotator;
  {
    Build b(s.world);
    bike = Engine::GameObject::Create("Bike");
    // Away from the origin, so that a rotator measuring its first step from zero would visibly
    // turn the wheel in the first frame.
    bike->GetTransform().SetPosition({5, 0, 5});
    wheel = Part(bike, "Wheel");
    rotator = bike->AddComponent<WheelsRotator>();
    rotator->_wheels = {wheel};
  }
  // Degrees per unit travelled: 360 / 136.41 gives a circumference of about 2.64.
  EXPECT_NEAR(rotator->RotationFactor(), 136.41f, 0.01f);
  Frames(s.world, 1);
  EXPECT_NEAR(glm::angle(wheel->GetTransform().LocalRotation()), 0.0f, 1e-5f);  // no jump on appearing
  for (glm::vec3 step : {glm::vec3(0, 0, 0.5f), glm::vec3(0, 0, -0.5f)}) {  // either way, the same turn
    const glm::quat before = wheel->GetTransform().LocalRotation();
    bike->GetTransform().SetPosition(bike->GetTransform().Position() + step);
    Frames(s.world, 1);
    // Removing the earlier rotation from the left leaves the turn in the wheel's own axes, which
    // is what the check on local z needs.
    const glm::quat turn = glm::inverse(before) * wheel->GetTransform().LocalRotation();
    // Half a unit gives 0.5 * 136.41, about 68.2 degrees. The angle carries no direction here, so
    // the axis check below has to confirm it.
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 0.5f * 136.41f, 0.05f);
    EXPECT_LT(glm::axis(turn).z, -0.99f);  // about local z, negative
  }
}
