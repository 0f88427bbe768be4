#include "content/game_summary.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "clients/clients_queue.h"
#include "clients/finished_goods_warehouse.h"
#include "clients/products_shop.h"
#include "content/shop_content.h"
#include "factory/assembly_line.h"
#include "factory/assembly_line_buld_machine.h"
#include "factory/assembly_line_controller.h"
#include "factory/factory.h"
#include "content/game_app.h"
#include "content/game_assets.h"
#include "framework/game_systems.h"
#include "helpers/npc_assemble_line_helper_ai.h"
#include "helpers/npc_helper.h"
#include "tutorial/tutorial.h"
#include "lines/assembly_line_definition.h"
#include "persistence/game_data_base.h"
#include "persistence/restorable.h"
#include "persistence/save_restore.h"
#include "persistence/serializer.h"
#include "platform/core/world.h"
#include "platform/store/json_serializer.h"
#include "platform/store/pref_store.h"

namespace Content {

namespace {

/// The level's factory, when a level is running.
Factory* RunningFactory() {
  Engine::World* world = Engine::World::CurrentOrNull();
  return world ? world->FindObjectOfType<Factory>(true) : nullptr;
}

}  // namespace

nlohmann::ordered_json SummaryFields() {
  nlohmann::ordered_json j;
  GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services();
  GameFramework::GameDataBase* db = services ? services->Resolve<GameFramework::GameDataBase>() : nullptr;
  // Without a running game, read the stored records the same way the game would.
  std::unique_ptr<GameFramework::GameDataBase> offline;
  std::unique_ptr<GameFramework::ISaveRestore> offlineStore;
  if (!db && Engine::PrefStore::Shared()) {
    struct ReadOnly final : GameFramework::ISaveRestore {
      void Save(const std::string&, const std::string&) override {}
      std::string Load(const std::string& key) override {
        return Engine::PrefStore::Shared()->Get(key).value_or(std::string());
      }
      bool HasKey(const std::string& key) override { return Engine::PrefStore::Shared()->HasKey(key); }
      void SaveForce() override {}
    };
    offlineStore = std::make_unique<ReadOnly>();
    offline = std::make_unique<GameFramework::GameDataBase>();
    offline->Initialize(offlineStore.get());
    db = offline.get();
  }
  j["coins"] = db ? db->PlayerData().Coins() : 0;
  GameStagesType cur = db ? db->StagesData().CurStage : GameStagesType::unknown;
  auto stageName = [](GameStagesType t) {
    return std::string(Engine::Json::EnumNames<GameStagesType>::Names()[static_cast<std::size_t>(t) & 3u]);
  };
  j["cur_stage"] = stageName(cur);

  nlohmann::ordered_json lines = nlohmann::ordered_json::object();
  std::vector<GameFramework::RestorableDataModel> storedLines;  ///< the stored snapshot, without a running level
  for (const Gameplay::AssemblyLineDefinition& line : Gameplay::AssemblyLineDefinitions())
    lines[std::string(line.key)] = false;
  if (Factory* factory = RunningFactory()) {
    for (int i = 0; i < factory->LineCount(); ++i)
      if (AssemblyLine* line = factory->Line(i)) lines[line->KeyName()] = line->IsActive();
  } else if (db) {
    GameFramework::RestorableDataModels snapshot;
    GameFramework::JsonSerializer serializer;
    serializer.DeserializeInto(db->FactoryData().SerializedData(), snapshot, "summary");
    storedLines = snapshot.Models;
    for (const auto& model : snapshot.Models) {
      FactorySerializeModel factory;
      if (serializer.DeserializeInto(model.Data, factory, "summary") == GameFramework::ISerializer::ReadResult::Missing ||
          factory.AssembleLines.empty())
        continue;
      for (const auto& l : factory.AssembleLines)
        if (lines.contains(l.KeyName)) lines[l.KeyName] = l.IsOpen;
      break;
    }
  }
  j["lines_open"] = lines;

  // Each line's run: open, products that left its last machine, machines broken now, repairs,
  // each station's bunker or tank load by the station's name, and its shop's row, sales and
  // queue. Closed or not running: zeros.
  nlohmann::ordered_json runs = nlohmann::ordered_json::object();
  Factory* factory = RunningFactory();
  for (const Gameplay::AssemblyLineDefinition& def : Gameplay::AssemblyLineDefinitions()) {
    nlohmann::ordered_json run;
    run["open"] = lines[std::string(def.key)];
    run["built"] = 0;
    run["broken"] = 0;
    run["repairs"] = 0;
    nlohmann::ordered_json bunkers = nlohmann::ordered_json::object();
    AssemblyLine* line = factory ? factory->LineByKey(def.key) : nullptr;
    if (const AssemblyLineController* controller = line ? line->LineController() : nullptr) {
      run["built"] = controller->BuiltCount();
      run["broken"] = controller->BrokenCount();
      run["repairs"] = controller->RepairsCount();
      for (AssemblyLineBuldMachine* machine : controller->_buildMachines)
        if (IMachineBunker* bunker = machine ? machine->Bunker() : nullptr)
          bunkers[machine->GetGameObject()->Name()] = bunker->LoadedCount();
    }
    run["bunkers"] = bunkers;
    // The shop in front of it: products parked in the row now, sold during this run, clients queued now.
    run["parked"] = 0;
    run["sold"] = 0;
    run["queue"] = 0;
    if (line) {
      if (auto* row = line->GetComponentInChildren<FinishedGoodsWarehouse>(true)) {
        int parked = 0;
        for (const WarehoucePlacementSlot& slot : row->PlacementSlots()) parked += slot.Product.Get() ? 1 : 0;
        run["parked"] = parked;
      }
      if (auto* shop = line->GetComponentInChildren<ProductsShop>(true)) run["sold"] = shop->SalesStarted();  // paid for; the ride away follows
      if (auto* queue = line->GetComponentInChildren<ClientsQueue>(true)) run["queue"] = queue->CountClientsReadyToBuy();
    }
    // The coins on its money pile and owed to it (paid by clients, not yet on the pile): the
    // player's once collected. Without a running level, as the stored record of the line says.
    run["pile"] = 0;
    if (line) {
      const AssemblyLineSerializeModel state = line->SaveState();
      run["pile"] = static_cast<long long>(std::max(0, state.PileNotes) + std::max(0, state.OwedNotes)) * MoneyUnit(def);
    } else if (!storedLines.empty()) {
      for (const auto& model : storedLines)
        if (model.KeyName == def.key) {
          AssemblyLineSerializeModel state;
          GameFramework::JsonSerializer serializer;
          if (!model.Data.empty()) serializer.DeserializeInto(model.Data, state, "summary");
          run["pile"] = static_cast<long long>(std::max(0, state.PileNotes) + std::max(0, state.OwedNotes)) * MoneyUnit(def);
          break;
        }
    }
    runs[std::string(def.summaryName)] = run;  // "bicycle", "motorcycle", "oldCar"
  }
  j["lines"] = runs;

  // Each line's helper: hired now, hires started in this run, time left of the running hire,
  // machines served in this run. A hired helper has left its line's hierarchy: found by name.
  nlohmann::ordered_json helpers = nlohmann::ordered_json::object();
  std::vector<NPCHelper*> npcs;
  if (Engine::World* world = Engine::World::CurrentOrNull()) world->FindObjectsOfType(npcs, true);
  const GameAssets* assets = Assets();
  for (const Gameplay::AssemblyLineDefinition& def : Gameplay::AssemblyLineDefinitions()) {
    const HelperSettings* settings = assets ? assets->helpers.ForLine(std::string(def.assetName)) : nullptr;
    NPCHelper* helper = nullptr;
    for (NPCHelper* npc : npcs)
      if (settings && npc->MyName() == settings->Name) helper = npc;
    nlohmann::ordered_json h;
    h["hired"] = helper && helper->IsHired();
    h["hires"] = helper ? helper->HiresCount() : 0;
    h["seconds_left"] = helper ? helper->SecondsLeft() : 0.0f;
    const NPCAssembleLineHelperAI* ai = helper ? helper->_helperAI : nullptr;
    h["services"] = ai ? ai->ServicesCount() : 0;
    helpers[std::string(def.summaryName)] = h;
  }
  j["helpers"] = helpers;

  // The first line's tutorial: the step running now (the one the arrow shows), and what the
  // player record keeps of it.
  nlohmann::ordered_json tutorial;
  Tutorials::Tutorial* director = nullptr;
  if (Engine::World* world = Engine::World::CurrentOrNull()) director = world->FindObjectOfType<Tutorials::Tutorial>(true);
  tutorial["running"] = director ? director->RunningName() : "none";
  tutorial["main_done"] = db ? db->PlayerData().MainTutorialDone : false;
  tutorial["full_park_done"] = db ? db->PlayerData().FullParkTutorialDone : false;
  j["tutorial"] = tutorial;

  nlohmann::ordered_json products = nlohmann::ordered_json::object();
  for (const Gameplay::AssemblyLineDefinition& line : Gameplay::AssemblyLineDefinitions()) {
    const GameStageData* d = db ? db->StagesData().GetStageData(line.stage) : nullptr;
    products[std::string(line.summaryName)] = d ? d->ProductCount : 0;
  }
  j["stage_products"] = products;
  return j;
}

}  // namespace Content
