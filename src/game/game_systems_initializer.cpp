#include "game/game_systems_initializer.h"

#include "balance/balance_service.h"
#include "balance/game_balance.h"
#include "feedback/game_haptic.h"
#include "feedback/game_sound.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "framework/level_scene_loader.h"
#include "game/game_settings.h"
#include "platform/store/pref_store.h"
#include "persistence/game_data_base.h"
#include "persistence/save_batch.h"
#include "persistence/save_load.h"
#include "persistence/serializer.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/device/device_haptics.h"
#include "platform/device/haptic_service.h"
#include "stages/game_stages.h"
#include "ui/player_settings.h"

namespace GameFramework {

GameSystemsInitializer::GameSystemsInitializer(const GameSettings* gameSettings,
                                               const Gameplay::Balance::GameBalance* gameBalance,
                                               std::unique_ptr<GameDataBase> gameDataBase, bool waitForSDKInitialize)
    : _gameSettings(gameSettings),
      _gameBalance(gameBalance),
      _waitForSDKInitialize(waitForSDKInitialize),
      _gameDataBase(std::move(gameDataBase)) {}

GameSystemsInitializer::~GameSystemsInitializer() {
  if (!_inputLife.expired())
    if (auto* world = Engine::World::CurrentOrNull())
      if (auto* input = world->FindModule<Engine::Input>()) input->OnWillEnterBackground.Remove(_background);
  // Services unsubscribe from the bus and the records in their destructors: tear down in
  // reverse building order, the database (and its records) after everything that uses it.
  _playerSettings.reset();
  _gameStages.reset();
  _balanceService.reset();
  _gameSound.reset();
  _gameHaptic.reset();
  _serializer.reset();
  _gameDataBase.reset();
  _saveRestore.reset();
  _levelSceneLoader.reset();
  _hapticService.reset();
  _eventSystem.reset();
}

void GameSystemsInitializer::Awake() {
  ServiceLocator* services = GameSystems::Services();
  if (!services || _built) return;
  _built = true;
  // 1. the bus
  _eventSystem = std::make_unique<Events>();
  services->Register<Events>(_eventSystem.get());
  // 2. haptics, subscribed to the bus
  _hapticService = std::make_unique<Engine::HapticService>(Engine::DeviceHaptics());
  _gameHaptic = std::make_unique<GameHaptic>(_hapticService.get());
  services->Register<GameHaptic>(_gameHaptic.get());
  // 2b. the sound effects, made where they can be heard and played on the same events
  _gameSound = std::make_unique<GameSound>(&Engine::Audio::Current());
  services->Register<GameSound>(_gameSound.get());
  // 3. the settings asset
  if (_gameSettings) services->Register<GameSettings>(const_cast<GameSettings*>(_gameSettings));
  // 4. the scene loader. The subsystems below this folder cannot see the whole settings
  // asset: each is handed the part it reads.
  _levelSceneLoader = std::make_unique<LevelSceneLoader>(_gameSettings ? &_gameSettings->LevelsFlow() : nullptr);
  services->Register<LevelSceneLoader>(_levelSceneLoader.get());
  // 5. the store adapter, under its interface
  _saveRestore = std::make_unique<SaveLoad>();
  services->Register<ISaveRestore>(_saveRestore.get());
  // What a frame saves is committed once, at its end, in one transaction.
  Engine::World::Current().Module<SaveBatchModule>();
  // 6. the database reads (or creates) the stored progress
  if (!_gameDataBase) _gameDataBase = std::make_unique<GameDataBase>();
  _gameDataBase->Initialize();
  services->Register<GameDataBase>(_gameDataBase.get());
  // 7. the balance service over the balance asset's field settings
  _serializer = std::make_unique<JsonSerializer>();
  const Gameplay::Balance::GameBalance* balance = _gameBalance;
  _balanceService = std::make_unique<Gameplay::Balance::BalanceService>(
      balance ? &balance->GameBalanceFields() : nullptr, _saveRestore.get(), _serializer.get());
  _balanceService->OnBalanceChanged.Add([this](const Gameplay::Balance::BalanceFieldSaveModel& f) { BalanceChanged(f); },
                                        this);
  services->Register<Gameplay::Balance::BalanceService>(_balanceService.get());
  // 8. the balance asset and the player record
  if (balance) services->Register<Gameplay::Balance::GameBalance>(const_cast<Gameplay::Balance::GameBalance*>(balance));
  services->Register<PlayerData>(&_gameDataBase->PlayerData());
  // 9. stage progress (resolves the database and the bus)
  _gameStages = std::make_unique<GameStages>(_gameSettings ? &_gameSettings->StagesSettings() : nullptr);
  services->Register<GameStages>(_gameStages.get());
  // 10. the player's settings (sound, haptics), applied now and on every change
  _playerSettings = std::make_unique<GameUI::PlayerSettings>(_saveRestore.get());
  _playerSettings->Read();
  _playerSettings->OnChanged.Add([this] { ApplySettings(); }, this);
  services->Register<GameUI::PlayerSettings>(_playerSettings.get());
  ApplySettings();
  // 11. a phone about to put the game in the background: write the save while we still may
  if (auto* world = Engine::World::CurrentOrNull())
    if (auto* input = world->FindModule<Engine::Input>()) {
      _background = input->OnWillEnterBackground.Add([this] { SaveDatabase(); }, this);
      _inputLife = input->OnWillEnterBackground.Life();
    }
  // 12.
  if (!OnInitialize.Empty()) OnInitialize.Invoke();
}

void GameSystemsInitializer::Start() {
  Engine::Time::SetTargetFrameRate(60);
  if (Engine::World::Current().ActiveSceneName() != BootSceneName) return;
  if (!_waitForSDKInitialize || _sdkInitialized) {
    LoadLevel();
    return;
  }
  StartRoutine(WaitForSDK());
}

Engine::Task GameSystemsInitializer::WaitForSDK() {
  // Polled once per frame, with no time-out: without the publisher's services the game
  // stays in the boot scene.
  while (!_sdkInitialized) co_await Engine::NextFrame();
  LoadLevel();
}

void GameSystemsInitializer::LoadLevel() {
  if (!_levelSceneLoader || !_gameDataBase) return;
  PlayerData& player = _gameDataBase->PlayerData();
  const int stored = player.CurLevel;
  _levelSceneLoader->LoadLevelScene(stored);
  // A stored number that names no level is replaced by the one loaded (written at the next save).
  if (const int loaded = _levelSceneLoader->LevelLoadedFor(stored); loaded >= 0) player.CurLevel = loaded;
}

void GameSystemsInitializer::BalanceChanged(const Gameplay::Balance::BalanceFieldSaveModel& field) {
  if (!_eventSystem) return;
  GameEvents::BalanceFieldChanged record;
  record.Field = &field;
  _eventSystem->SetEvent(std::move(record));
}

void GameSystemsInitializer::ApplySettings() {
  if (!_playerSettings) return;
  if (_hapticService) _hapticService->SetEnabled(_playerSettings->HapticsEnabled());
  Engine::Audio::Current().SetMuted(!_playerSettings->SoundEnabled());
}

void GameSystemsInitializer::SaveDatabase() {
  if (_gameDataBase) _gameDataBase->Save();  // writes the records and flushes the store
  if (_saveRestore) _saveRestore->SaveForce();  // and what others wrote through meanwhile
  // The system may end a backgrounded app at any moment: written now, not with the next frame.
  if (auto* store = Engine::PrefStore::Shared()) store->WriteNow();
}

}  // namespace GameFramework
