// One frame of the factory's three lines at work: belts carrying products through real trigger
// volumes, a paint station and part stations per line (2, 3 and 4 stations), parts and paint fed
// as soon as a bunker runs dry, finished products sold and recycled, breakdowns repaired.
#include <vector>

#include <benchmark/benchmark.h>

#include "arcade/portable_item.h"
#include "factory/assembly_line.h"
#include "factory/assembly_line_break_controller.h"
#include "factory/assembly_line_controller.h"
#include "factory/assembly_product.h"
#include "factory/bicycle_product.h"
#include "factory/colors_palette.h"
#include "factory/line_stations.h"
#include "factory/motorcycle_product.h"
#include "factory/old_car_product.h"
#include "factory/repair_tool_receiver.h"
#include "factory/wheels_rotator.h"
#include "framework/game_systems.h"
#include "framework/pools.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"

using namespace Engine;
using Gameplay::LinePart;
using IdleArcadeFramework::PortableItem;
using IdleArcadeFramework::PortableItemsReceiver;

namespace {

// Builds three assembly lines with two, three and four stations, keeps them supplied and repaired,
// and times one simulated frame of them. The Hall constructor sets up the world, the item pool and
// the lines, and collects the bunkers, repair receivers and controllers that the rest works on.
// Hall::Frame then hands out pool items where they are wanted and steps the world, in that order,
// so supplies are in place before the step. The benchmark runs 3,600 such frames untimed before it
// measures.
GameObject* Part(GameObject* parent, const char* name) { return GameObject::Create(name, &parent->GetTransform()); }

// Kind 0 is a bicycle, 1 a motorcycle and any other value an old car; the hall passes the line's
// index. The lambda captures kind by value because it runs after this function has returned.
Prefab Product(int kind) {
  return {"Product", [kind](Transform* parent) {
            GameObject* go = GameObject::Create("Product", parent);
            go->AddComponent<AssemblyProduct>();
            go->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.8f});
            GameObject *w1 = Part(go, "W1"), *w2 = Part(go, "W2");
            // The rotator and the product's look share the same two wheel objects.
            go->AddComponent<WheelsRotator>()->_wheels = {w1, w2};
            if (kind == 0) {
              auto* look = go->AddComponent<BicycleProduct>();
              look->_frame = Part(go, "Frame");
              look->_frame->AddComponent<MeshRenderer>();
              look->_forwardWheel = w1;
              look->_rearWheel = w2;
            } else if (kind == 1) {
              auto* look = go->AddComponent<MotorcycleProduct>();
              look->_frame = Part(go, "Frame");
              look->_frame->AddComponent<MeshRenderer>();
              look->_forwardWheel = w1;
              look->_rearWheel = w2;
              look->_glass = Part(go, "Glass");
            } else {
              auto* look = go->AddComponent<OldCarProduct>();
              GameObject* body = Part(go, "Body");
              body->AddComponent<MeshRenderer>()->SetMaterials({Material{"Paint"}});
              look->_paintedParts = {body};
              look->_wheels = {w1, w2};
              look->_glass = Part(go, "Glass");
              look->_doors = Part(go, "Doors");
            }
            return go;
          }};
}

Prefab Item() {
  return {"Item", [](Transform* parent) {
            GameObject* go = GameObject::Create("Item", parent);
            go->AddComponent<PortableItem>();
            return go;
          }};
}

struct Hall {
  // Members are initialised in the order declared: the world must exist before the holder object
  // is created, and the holder before the pool takes its transform. Destruction runs in reverse,
  // so the pool goes before the world.
  World world;
  ColorsPalette palette;
  GameObject* holder;
  GameFramework::SimplePool<PortableItem> items;
  std::vector<PortableItemsReceiver*> bunkers;
  std::vector<RepairToolReceiver*> repairs;
  std::vector<AssemblyLineController*> controllers;

  Hall() : holder(GameObject::Create("Items")), items(Item(), 64, &holder->GetTransform()) {
    // The benchmark library may call the benchmark function several times, each call building a
    // new Hall, so the game systems are reset before a new one is added.
    GameFramework::GameSystems::ResetForTests();
    GameObject::Create("Systems")->AddComponent<GameFramework::GameSystems>();
    palette._colors = {{1, 0, 0, 1}, {0, 0.6f, 1, 1}, {1, 0.8f, 0, 1}};
    items.Initialize();
    static const std::vector<LinePart> kStations[3] = {
        {LinePart::Paint, LinePart::Wheels},
        {LinePart::Paint, LinePart::Wheels, LinePart::Glass},
        {LinePart::Doors, LinePart::Paint, LinePart::Wheels, LinePart::Glass}};
    for (int l = 0; l < 3; ++l) {
      // Each line is put together between BeginBuild and EndBuild and is activated only
      // afterwards, when its controller and stations are in place.
      World::Current().BeginBuild();
      GameObject* root = GameObject::Create("Line");
      root->GetTransform().SetPosition({-14.0f + 14.0f * l, 0, 0});
      auto* line = root->AddComponent<AssemblyLine>("Line");
      root->AddComponent<AssemblyLineBreakController>();
      ConveyorSettings cs;
      cs.start = {0, 0, 0};
      cs.moveSpeed = 2.0f;
      cs.productSpacing = 3.0f;
      const int n = static_cast<int>(kStations[l].size());
      // One product spacing of 3 for each station and one more: 9 for two stations, 15 for four.
      cs.buildPosition = 3.0f * static_cast<float>(n + 1);
      cs.product = Product(l);
      ConveyorParts belt = BuildConveyor(&root->GetTransform(), cs);
      line->_assemblyLineController = belt.controller;
      controllers.push_back(belt.controller);
      for (int k = 0; k < n; ++k) {
        StationSettings ss;
        ss.part = kStations[l][static_cast<std::size_t>(k)];
        // Counts back from the build position, so the last station sits exactly on it and the
        // first at 6 on every line. With two stations they are at 6 and 9; with four, at 6, 9, 12
        // and 15.
        ss.alongBelt = cs.buildPosition - 3.0f * static_cast<float>(n - 1 - k);
        ss.last = k == n - 1;
        ss.buildTime = 0.8f;
        ss.palette = &palette;
        StationParts station = BuildStation(belt, ss);
        GameObject* zone = GameObject::Create("Zone", &root->GetTransform());
        // Frame calls through these pointers without a null check, so every station has to yield a
        // PortableItemsReceiver.
        bunkers.push_back(dynamic_cast<PortableItemsReceiver*>(AddStationReceivers(zone, station, {})));
      }
      World::Current().EndBuild();
      line->SetIsActive(true);
      root->GetComponentsInChildren<RepairToolReceiver>(repairs);
    }
  }

  void Frame() {
    // A bunker gets a single item, and only once its count is down to 0.
    for (PortableItemsReceiver* b : bunkers)
      if (b->ItemsCount() == 0) {
        b->GetLoadAnchor();
        b->Loaded(items.TakeObject());
      }
    // Tools come from the same pool as the parts, one per frame for each receiver whose Capacity
    // is above 0.
    for (RepairToolReceiver* r : repairs)
      if (r->Capacity() > 0) r->Load(items.TakeObject());
    world.Step(1.0 / 60.0);
  }
};

void BM_ThreeLinesAtWork(benchmark::State& state) {
  Hall hall;
  for (int i = 0; i < 60 * 60; ++i) hall.Frame();  // a minute in: every line full and cycling
  for (auto _ : state) hall.Frame();
  int built = 0;
  // Read once after the loop with nothing subtracted, so products finished in the untimed minute
  // are not taken out of the figure.
  for (auto* c : hall.controllers) built += c->BuiltCount();
  state.counters["built"] = built;
}
BENCHMARK(BM_ThreeLinesAtWork)->Unit(benchmark::kMicrosecond);

}  // namespace
