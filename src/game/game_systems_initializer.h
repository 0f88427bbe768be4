#pragma once
// The boot component: builds every global service once, in a fixed order, registers each in
// the global registry, and loads the level the player is at (optionally once the publisher's
// services are ready).
#include <memory>

#include "framework/sdk_initialize_receiver.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "platform/tasks/task.h"

namespace Engine {
class HapticService;
}
namespace Gameplay::Balance {
class BalanceService;
class GameBalance;
struct BalanceFieldSaveModel;
}  // namespace Gameplay::Balance
class GameHaptic;
class GameSound;
class GameStages;
namespace GameUI {
class PlayerSettings;
}

namespace GameFramework {

class Events;
class GameDataBase;
class GameSettings;
class ISaveRestore;
class JsonSerializer;
class LevelSceneLoader;

class GameSystemsInitializer : public Engine::Component, public ISDKInitializeReceiver {
 public:
  static constexpr const char* BootSceneName = "BootScene";

  /// `gameSettings` and `gameBalance` are the designer's settings and balance assets (not
  /// owned, they outlive the process's worlds; either may be absent); the database holds the
  /// default stage record.
  GameSystemsInitializer(const GameSettings* gameSettings, const Gameplay::Balance::GameBalance* gameBalance,
                         std::unique_ptr<GameDataBase> gameDataBase, bool waitForSDKInitialize = false);
  ~GameSystemsInitializer() override;

  bool SDKInitialized() const { return _sdkInitialized; }
  void SetSDKInitialized(bool value) override { _sdkInitialized = value; }
  bool WaitForSDKInitialize() const { return _waitForSDKInitialize; }

  /// Raised once at the end of the creation step.
  Engine::Signal<> OnInitialize;

  void SaveDatabase();
  GameDataBase* DataBase() const { return _gameDataBase.get(); }
  /// The haptics adapter's device service (its null backend records what was played).
  Engine::HapticService* Haptics() const { return _hapticService.get(); }
  GameUI::PlayerSettings* Settings() const { return _playerSettings.get(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void LoadLevel();
  void ApplySettings();
  void BalanceChanged(const Gameplay::Balance::BalanceFieldSaveModel& field);
  Engine::Task WaitForSDK();

  const GameSettings* _gameSettings;
  const Gameplay::Balance::GameBalance* _gameBalance;
  bool _waitForSDKInitialize;
  bool _sdkInitialized = false;
  bool _built = false;
  // Declared in building order, so that they are torn down in reverse: every service goes
  // before the bus it is subscribed to.
  std::unique_ptr<Events> _eventSystem;
  std::unique_ptr<Engine::HapticService> _hapticService;
  std::unique_ptr<GameHaptic> _gameHaptic;
  std::unique_ptr<GameSound> _gameSound;
  std::unique_ptr<LevelSceneLoader> _levelSceneLoader;
  std::unique_ptr<ISaveRestore> _saveRestore;
  std::unique_ptr<GameDataBase> _gameDataBase;
  std::unique_ptr<JsonSerializer> _serializer;
  std::unique_ptr<Gameplay::Balance::BalanceService> _balanceService;
  std::unique_ptr<GameStages> _gameStages;
  std::unique_ptr<GameUI::PlayerSettings> _playerSettings;
  std::weak_ptr<const void> _inputLife;  ///< expires with the input facility we listen to
  Engine::SubscriptionId _background = 0;
};

}  // namespace GameFramework
