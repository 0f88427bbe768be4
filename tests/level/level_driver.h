#pragma once
// Drives the real game for the level tests: boots it with a seed into a fresh data folder
// (headless, or drawing into a display the test made), opens the bicycle line, and walks the
// worker with pointer drags on the on-screen joystick, as a player's thumb would. The one boot
// and the one walk of the level tests.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "arcade/actor_stock_items_loader.h"
#include "arcade/ground_button.h"
#include "arcade/items_stock.h"
#include "arcade/portable_item_unloaded_zone.h"
#include "content/game_app.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "persistence/player_data.h"
#include "platform/core/world.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh.h"
#include "platform/render/display.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"
#include "ui/game_ui.h"

namespace LevelDriver {

constexpr double kFrame = 1.0 / 60.0;
constexpr glm::vec2 kScreen{540, 960};

/// An offscreen GL display of `w` × `h` to boot a game into (BootOptions::display); none, with
/// `error`, where no GL context can be had.
inline std::unique_ptr<Engine::Display> OffscreenDisplay(int w, int h, std::string* error) {
  Engine::DisplayOptions options;
  options.offscreen = true;
  options.width = w;
  options.height = h;
  return Engine::Display::Create(options, error);
}

/// How a game boots; the defaults are the headless game most level tests play.
struct BootOptions {
  std::uint64_t seed = 1;
  /// Draws the frames (offscreen or in a window) when given; it outlives the game, and its size
  /// is the screen's.
  Engine::Display* display = nullptr;
};

/// The booted game. `ok` is false (with `error`) when it could not start.
struct Game {
  /// On a fresh data folder of its own, removed with it.
  explicit Game(std::uint64_t seed) : Game(BootOptions{seed}) {}
  explicit Game(const BootOptions& boot) {
    char tmpl[] = "/tmp/factory-level-XXXXXX";
    if (!mkdtemp(tmpl)) {
      error = "no temporary folder";
      return;
    }
    root = tmpl;
    Boot(boot, (std::filesystem::path(root) / "data").string());
  }
  /// On `dataDir`, which outlives it: a second game on the same folder is a restart.
  Game(std::uint64_t seed, const std::string& dataDir) { Boot(BootOptions{seed}, dataDir); }
  Game(const BootOptions& boot, const std::string& dataDir) { Boot(boot, dataDir); }
  /// A first-time player on a fresh data folder: buying the first line plays its tutorial. The
  /// other games play someone who has been through it (its paint step shuts the wheels pad).
  struct FirstTime {};
  Game(std::uint64_t seed, FirstTime) : firstTime(true) {
    char tmpl[] = "/tmp/factory-level-XXXXXX";
    if (!mkdtemp(tmpl)) {
      error = "no temporary folder";
      return;
    }
    root = tmpl;
    Boot(seed, (std::filesystem::path(root) / "data").string());
  }
  /// The same on `dataDir`, which outlives it: a first-time player's restart.
  Game(std::uint64_t seed, const std::string& dataDir, FirstTime) : firstTime(true) { Boot(seed, dataDir); }
  ~Game() {
    world.reset();
    if (prepared) Content::ShutdownGame();
    if (!root.empty()) std::filesystem::remove_all(root);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  void Boot(std::uint64_t seed, const std::string& dataDir) { Boot(BootOptions{seed}, dataDir); }
  void Boot(const BootOptions& boot, const std::string& dataDir) {
    Engine::Random::Global().Seed(boot.seed);
    GameFramework::GameSystems::ResetForTests();
    Content::GameOptions options;
    options.dataDir = dataDir;
    options.assetsDir = FACTORY_SOURCE_DIR "/assets";
    if (!Content::PrepareGame(options, &error)) return;
    prepared = true;
    world = std::make_unique<Engine::World>();
    if (boot.display) {
      world->Module<Engine::Renderer>().AttachDisplay(boot.display);
      screen = glm::vec2(boot.display->Width(), boot.display->Height());
    }
    world->Module<Engine::Input>();
    world->Module<Engine::UiSystem>().SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    Content::RegisterScenes(*world);
    Content::StartGame(*world);
    // The others have been through the first line's guide: kept so as soon as the records are
    // read, before the level starts from them (a restored line would start the guide).
    bool kept = firstTime;
    const double booted = world->TimeSinceStart() + 1.0;
    while (world->TimeSinceStart() + 1e-9 < booted) {
      world->Step(kFrame);
      if (GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services(); services && !kept)
        if (auto* record = services->Resolve<GameFramework::PlayerData>()) {
          record->MainTutorialDone = true;
          kept = true;
        }
    }
    if (world->ActiveSceneName() != "FactoryLevel") {
      error = "the level did not load: " + world->ActiveSceneName();
      return;
    }
    player = world->Find("Player");
    loader = player ? player->GetComponent<IdleArcadeFramework::ActorStockItemsLoader>() : nullptr;
    factory = world->FindObjectOfType<Factory>();
    if (!loader || !factory) {
      error = "no worker or no factory in the level";
      return;
    }
    ok = true;
  }

  void Step(double seconds) {
    const double end = world->TimeSinceStart() + seconds;
    while (world->TimeSinceStart() + 1e-9 < end) world->Step(kFrame);
  }
  glm::vec3 At() const { return player->GetTransform().Position(); }

  /// Opens line `index` as its paid buy button does, then closes the new-production popup as its
  /// close button does (while shown, it holds the joystick).
  void BuyLine(int index);

  /// Finger down in the lower screen, dragged toward `target` each frame, lifted within
  /// `radius` (screen right is world +x, screen up is world +z).
  bool WalkTo(glm::vec3 target, float radius = 0.35f, double maxSeconds = 15) {
    return Steer(target, 120.0f * screen.y / kScreen.y, radius, maxSeconds);
  }
  /// Where the thumb goes down: the joystick's place in the lower screen.
  glm::vec2 Thumb() const { return {screen.x * 0.5f, screen.y * 0.75f}; }
  /// The thumb at Thumb() (put down unless `thumbDown` says it already is), dragged `reach`
  /// pixels toward `target` each frame until within `radius` or `maxSeconds` pass, then lifted.
  bool Steer(glm::vec3 target, float reach, float radius, double maxSeconds, bool thumbDown = false) {
    auto& input = world->Module<Engine::Input>();
    const glm::vec2 centre = Thumb();
    if (!thumbDown) input.InjectPointerDown(centre);
    const double end = world->TimeSinceStart() + maxSeconds;
    bool arrived = false;
    while (world->TimeSinceStart() < end) {
      glm::vec3 d = target - At();
      d.y = 0;
      if (glm::length(d) <= radius) {
        arrived = true;
        break;
      }
      const glm::vec2 dir = glm::normalize(glm::vec2(d.x, d.z));
      input.InjectPointerMove(centre + glm::vec2(dir.x, -dir.y) * reach);  // screen y grows downward
      world->Step(kFrame);
    }
    input.InjectPointerUp(centre);
    world->Step(kFrame);
    return arrived;
  }
  /// The way to `place` round the machines and the belt: the navigation mesh's corners between
  /// here and there, then `place` itself.
  std::vector<glm::vec3> Waypoints(glm::vec3 place) {
    std::vector<glm::vec3> corners, way;
    auto& nav = world->Module<Engine::NavMeshWorld>();
    if (nav.IsBuilt() && nav.CalculatePath(At(), place, corners))
      for (std::size_t i = 1; i + 1 < corners.size(); ++i) way.push_back(corners[i]);
    way.push_back(place);
    return way;
  }
  /// Walks to `place` corner by corner along Waypoints(), as a player steers round the machines.
  bool WalkAround(glm::vec3 place, float radius = 0.4f, double maxSeconds = 15) {
    for (const glm::vec3& p : Waypoints(place))
      if (!WalkTo(p, radius, maxSeconds)) return false;
    return true;
  }

  /// Stands until the worker carries `count` items or `maxSeconds` pass.
  bool StandUntilCarrying(int count, double maxSeconds) {
    const double end = world->TimeSinceStart() + maxSeconds;
    while (loader->Count() < count && world->TimeSinceStart() < end) world->Step(kFrame);
    return loader->Count() >= count;
  }
  /// Stands still for `seconds`; true (standing always succeeds).
  bool StandFor(double seconds) {
    Step(seconds);
    return true;
  }
  /// Stands until the worker carries nothing or `maxSeconds` pass.
  bool StandUntilEmpty(double maxSeconds) {
    const double end = world->TimeSinceStart() + maxSeconds;
    while (loader->Count() > 0 && world->TimeSinceStart() < end) world->Step(kFrame);
    return loader->Count() == 0;
  }

  std::string root;
  std::string error;
  bool prepared = false;
  bool ok = false;
  bool firstTime = false;
  std::unique_ptr<Engine::World> world;
  Engine::GameObject* player = nullptr;
  IdleArcadeFramework::ActorStockItemsLoader* loader = nullptr;
  Factory* factory = nullptr;
  glm::vec2 screen = kScreen;  ///< the UI's screen in pixels
};

/// A game drawing into an offscreen display of its own, `w` × `h`. Without a GL context here
/// `skip` says so and there is no game; otherwise see `game->ok`.
struct DrawnGame {
  DrawnGame(int w, int h, std::uint64_t seed) {
    std::string error;
    display = OffscreenDisplay(w, h, &error);
    if (!display) {
      skip = "no GL context here: " + error;
      return;
    }
    BootOptions boot;
    boot.seed = seed;
    boot.display = display.get();
    game = std::make_unique<Game>(boot);
  }
  ~DrawnGame() { game.reset(); }  // the world goes before the display it draws into
  DrawnGame(const DrawnGame&) = delete;
  DrawnGame& operator=(const DrawnGame&) = delete;

  std::unique_ptr<Engine::Display> display;
  std::unique_ptr<Game> game;
  std::string skip;
};

/// Closes the new-production popup, if shown, as its close button does.
inline void CloseProductionPopup(Engine::World& world) {
  if (auto* ui = world.FindObjectOfType<GameUI::GameUI>(true))
    if (NewProductionPopupView* popup = ui->ProductionPopup())
      if (popup->IsShown()) popup->Hide();
}

inline void Game::BuyLine(int index) {
  factory->BuyLine(index);
  CloseProductionPopup(*world);
}

/// A stock of the bicycle line with its pad and the bunker across the walkway that takes it.
struct Feed {
  IdleArcadeFramework::GroundButton<IdleArcadeFramework::ItemsStock>* pad = nullptr;
  IdleArcadeFramework::PortableItemUnloadedZone* bunker = nullptr;
  explicit operator bool() const { return pad && bunker; }
};

/// The feed of `line` for parts of `kind` (e.g. "PaintBicycle"), found by the stations' names.
inline Feed FindFeed(AssemblyLine* line, const std::string& kind) {
  Feed f;
  if (!line) return f;
  Engine::Transform& t = line->GetTransform();
  if (Engine::Transform* stock = t.Find("Stock " + kind))
    f.pad = stock->GetGameObject()->GetComponentInChildren<IdleArcadeFramework::GroundButton<IdleArcadeFramework::ItemsStock>>();
  if (Engine::Transform* zone = t.Find("DropZone " + kind))
    f.bunker = zone->GetGameObject()->GetComponentInChildren<IdleArcadeFramework::PortableItemUnloadedZone>();
  return f;
}

}  // namespace LevelDriver
