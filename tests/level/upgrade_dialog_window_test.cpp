// The upgrade dialog in a real window under a virtual X server: the game runs in this process
// with its window on Xvfb, and the mouse (moved and clicked through the X server by xdotool, as
// a player's pointer) closes the new-production popup, steers the worker onto the bicycle
// line's upgrade pad, buys the worker's first upgrade in the dialog that opens, and closes it.
// Skipped when Xvfb, xdotool or a window cannot be had here.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "arcade/actor_stock_items_loader.h"
#include "balance/upgrade_dialog_view.h"
#include "content/game_app.h"
#include "content/game_assets.h"
#include "content/line_content.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "persistence/game_data_base.h"
#include "persistence/player_data.h"
#include "platform/core/world.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"
#include "ui/game_ui.h"
#include "ui/game_ui_presenter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

bool OnPath(const char* tool) {
  const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

/// A virtual X server on a display number nobody uses; stopped when this goes.
struct VirtualScreen {
  VirtualScreen() {
    for (int n = 170; n < 210 && name.empty(); ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (fs::exists(socket) || fs::exists(lock)) continue;
      const std::string display = ":" + std::to_string(n);
      const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "600x1000x24", "-nolisten", "tcp", nullptr};
      posix_spawn_file_actions_t quiet;
      posix_spawn_file_actions_init(&quiet);
      posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
      const int rc = posix_spawnp(&pid, "Xvfb", &quiet, nullptr, const_cast<char**>(argv), environ);
      posix_spawn_file_actions_destroy(&quiet);
      if (rc != 0) {
        pid = -1;
        return;
      }
      for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (fs::exists(socket)) name = display;
      else Stop();
    }
  }
  ~VirtualScreen() { Stop(); }
  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  pid_t pid = -1;
  std::string name;  ///< ":N", empty when no server could be started
};

class UpgradeDialogWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    screen = std::make_unique<VirtualScreen>();
    if (screen->name.empty()) GTEST_SKIP() << "no virtual X server could be started";
    setenv("DISPLAY", screen->name.c_str(), 1);
    char tmpl[] = "/tmp/factory-window-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    Engine::Random::Global().Seed(3);
    GameFramework::GameSystems::ResetForTests();
    Content::GameOptions options;
    options.dataDir = root + "/data";
    options.assetsDir = FACTORY_SOURCE_DIR "/assets";
    std::string error;
    ASSERT_TRUE(Content::PrepareGame(options, &error)) << error;
    prepared = true;
    Engine::Input::ConfigureSdlHints();
    Engine::DisplayOptions d;
    d.width = 540;
    d.height = 960;
    d.resizable = false;
    display = Engine::Display::Create(d, &error);
    if (!display) GTEST_SKIP() << "no window on the virtual screen: " << error;
    world = std::make_unique<Engine::World>();
    world->Module<Engine::Renderer>().AttachDisplay(display.get());
    world->Module<Engine::Input>();
    world->Module<Engine::UiSystem>().SetScreenSize(display->Width(), display->Height());
    Content::RegisterScenes(*world);
    Content::StartGame(*world);
    Frames(60);
    ASSERT_EQ(world->ActiveSceneName(), "FactoryLevel");
    window = Run("xdotool search --onlyvisible --name '^Factory$' | head -n1");
    ASSERT_FALSE(window.empty()) << "the game window is not on the virtual screen";
    factory = world->FindObjectOfType<Factory>();
    auto* player = world->Find("Player");
    ASSERT_TRUE(factory && player);
    worker = &player->GetTransform();
    ui = world->FindObjectOfType<GameUI::GameUI>(true);
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override {
    world.reset();
    display.reset();
    if (prepared) Content::ShutdownGame();
    if (!root.empty()) fs::remove_all(root);
    screen.reset();
    unsetenv("DISPLAY");
  }

  /// Frames drawn into the window, its events pumped at each.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world->Step(kFrame);
      world->Render();
      display->Present();
    }
  }
  static std::string Run(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[128];
      while (fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  /// The mouse through the X server, in window pixels.
  void Mouse(const std::string& action, glm::vec2 at) {
    const std::string cmd = "xdotool mousemove --window " + window + " " + std::to_string(static_cast<int>(at.x)) + " " +
                            std::to_string(static_cast<int>(at.y)) + " " + action + " >/dev/null 2>&1";
    std::system(cmd.c_str());
    // The X server hands the event to the window's connection on its own time.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  void Click(const Engine::Widget* widget) {
    ASSERT_NE(widget, nullptr);
    ClickAt(CentreOf(widget));
  }
  glm::vec2 CentreOf(const Engine::Widget* widget) {
    world->Module<Engine::UiSystem>().Layout();
    const Engine::Rect r = widget->ScreenRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }
  void ClickAt(glm::vec2 at) {
    Mouse("mousedown 1", at);
    Frames(3);
    Mouse("mouseup 1", at);
    Frames(3);
  }
  /// Drags from the thumb's spot toward `target` until the worker stands within `radius`.
  bool DragTo(glm::vec3 target, float radius = 0.3f, int maxFrames = 1500) {
    const glm::vec2 thumb{270, 720};
    Mouse("mousedown 1", thumb);
    Frames(2);
    bool arrived = false;
    for (int f = 0; f < maxFrames; f += 4) {
      glm::vec3 d = target - worker->Position();
      d.y = 0;
      if (glm::length(d) <= radius) {
        arrived = true;
        break;
      }
      const glm::vec2 dir = glm::normalize(glm::vec2(d.x, d.z));
      // Slower near the goal, so it stops on the spot rather than past it.
      const float reach = glm::length(d) < 1.5f ? 35.0f : 110.0f;
      Mouse("", thumb + glm::vec2(dir.x, -dir.y) * reach);
      Frames(4);
    }
    Mouse("mouseup 1", thumb);
    Frames(4);
    return arrived;
  }

  std::unique_ptr<VirtualScreen> screen;
  std::string root, window;
  bool prepared = false;
  std::unique_ptr<Engine::Display> display;
  std::unique_ptr<Engine::World> world;
  Factory* factory = nullptr;
  Engine::Transform* worker = nullptr;
  GameUI::GameUI* ui = nullptr;
};

TEST_F(UpgradeDialogWindow, TheMouseOpensBuysAndClosesTheUpgradeDialogInTheWindow) {
  auto* db = GameFramework::GameSystems::Services()->Resolve<GameFramework::GameDataBase>();
  ASSERT_NE(db, nullptr);
  factory->BuyLine(0);
  Frames(40);
  NewProductionPopupView* popup = ui->ProductionPopup();
  ASSERT_TRUE(popup->IsShown());
  Engine::Transform* close = popup->_scaleTarget->Find("Close");
  ASSERT_NE(close, nullptr);
  Click(close->GetGameObject()->GetComponent<Engine::Widget>());
  ASSERT_FALSE(popup->IsShown()) << "the popup's close button did not take the click";

  Engine::Transform& line = factory->Line(0)->GetTransform();
  Engine::Transform* pad = line.Find("UpgradePad");
  ASSERT_NE(pad, nullptr);
  const Content::LineLayout& layout = Content::DefaultLineLayout();
  // Along the walkway to a few metres short of the pad, then onto it.
  ASSERT_TRUE(DragTo(line.TransformPoint({(layout.zoneX + layout.stockX) * 0.5f, 0, pad->LocalPosition().z + 2.5f}), 0.5f));
  ASSERT_TRUE(DragTo(pad->Position())) << "the drag did not bring the worker onto the upgrade pad";
  Frames(30);
  auto* dialog = ui->UpgradeDialogView();
  ASSERT_TRUE(dialog->IsShown()) << "standing on the pad did not open the dialog";
  Frames(30);

  auto& rows = dialog->PlayerUpgradePanelView()->UpgradeButtons();
  ASSERT_FALSE(rows.empty());
  const int coins = db->PlayerData().Coins();
  const int price = std::stoi(rows.front()->_upgradePrice->GetText());
  const std::string before = rows.front()->_fieldCurrentValue->GetText();
  Click(rows.front()->_upgradeByCoinsButton->GetGameObject()->GetComponent<Engine::Widget>());
  EXPECT_EQ(db->PlayerData().Coins(), coins - price);
  EXPECT_NE(rows.front()->_fieldCurrentValue->GetText(), before);

  Click(dialog->_closeDialogButton->GetGameObject()->GetComponent<Engine::Widget>());
  EXPECT_FALSE(dialog->IsShown());
}

// The old car line's five rows reach below the worker's two-row card. With the worker's tab in
// front, clicks where the line's "Door bunker" and "Endurance" prices lie buy nothing; brought
// forward, the same spot buys; and once the coins fall short, a click there shakes the row.
TEST_F(UpgradeDialogWindow, TheTabBehindTakesNoClicksAndARefusedClickShakesTheRow) {
  auto* db = GameFramework::GameSystems::Services()->Resolve<GameFramework::GameDataBase>();
  auto* presenter = GameFramework::GameSystems::SceneServices()->Resolve<GameUI::GameUIPresenter>();
  ASSERT_TRUE(db && presenter);
  const auto* oldCar = Content::Assets()->settings.UpgradeList("OldCar");
  const auto* worker = Content::Assets()->settings.UpgradeList("Player");
  ASSERT_TRUE(oldCar && worker);
  db->PlayerData().SetCoins(1000);
  presenter->OpenUpgradeDialog({worker, oldCar});
  Frames(40);
  auto* dialog = ui->UpgradeDialogView();
  ASSERT_TRUE(dialog->IsShown());
  auto widget = [](const Engine::Component* c) { return c->GetGameObject()->GetComponent<Engine::Widget>(); };

  Click(widget(dialog->_assembleSelect));
  ASSERT_FALSE(dialog->PlayerTabInFront());
  auto& rows = dialog->AssembleUpgradePanelView()->UpgradeButtons();
  ASSERT_EQ(rows.size(), 5u);
  ASSERT_EQ(rows[3]->_fieldName->GetText(), "Door bunker");
  ASSERT_EQ(rows[4]->_fieldName->GetText(), "Endurance");
  Gameplay::Balance::UpgradeButtonView* doors = rows[3];
  const glm::vec2 doorsPrice = CentreOf(widget(doors->_upgradeByCoinsButton));
  const glm::vec2 endurancePrice = CentreOf(widget(rows[4]->_upgradeByCoinsButton));
  const Engine::Rect workerCard = dialog->_playerTab->GetGameObject()->GetComponent<Engine::Widget>()->ScreenRect();
  const std::string doorsValue = doors->_fieldCurrentValue->GetText();

  Click(widget(dialog->_playerSelect));
  ASSERT_TRUE(dialog->PlayerTabInFront());
  EXPECT_FALSE(doors->GetGameObject()->ActiveInHierarchy()) << "the line's rows are drawn behind the worker's card";
  EXPECT_GT(endurancePrice.y, workerCard.y + workerCard.h) << "the endurance row is not below the worker's card";
  ClickAt(doorsPrice);
  ClickAt(endurancePrice);
  EXPECT_EQ(db->PlayerData().Coins(), 1000) << "a click bought a row of the tab behind";

  Click(widget(dialog->_assembleSelect));
  const int price = std::stoi(doors->_upgradePrice->GetText());
  ClickAt(doorsPrice);
  EXPECT_EQ(db->PlayerData().Coins(), 1000 - price);
  EXPECT_NE(doors->_fieldCurrentValue->GetText(), doorsValue);

  db->PlayerData().SetCoins(100);
  Frames(2);
  EXPECT_FALSE(doors->_upgradeByCoinsButton->Interactable) << "the row did not follow the coins";
  ClickAt(doorsPrice);
  EXPECT_TRUE(doors->IsShaking()) << "a click on a price out of reach did not shake its row";
  EXPECT_EQ(db->PlayerData().Coins(), 100);
}

}  // namespace
