#include "game/level_systems.h"

#include <vector>

#include "clients/cliets_shop_payment.h"

#include "arcade/actor_stock_items_loader.h"
#include "feedback/game_sound.h"
#include "framework/camera_controller.h"
#include "framework/game_systems.h"
#include "framework/initializable_player.h"
#include "framework/input_system.h"
#include "framework/ui_dialog.h"
#include "framework/velocity_sensor.h"
#include "game/game_level.h"
#include "game/game_settings.h"
#include "persistence/player_data.h"
#include "game/save_notice.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "ui/game_ui_presenter.h"

namespace GameFramework {

LevelSystems::LevelSystems(Engine::GameObject* gameUI, GameLevel* gameLevel, CameraController* cameraController,
                           Engine::VirtualCamera* followCamera)
    : _gameUI(gameUI), _gameLevel(gameLevel), _cameraController(cameraController), _followCamera(followCamera) {}

LevelSystems::~LevelSystems() = default;

void LevelSystems::Start() {
  // Entered without the boot scene: the boot starter is already loading it.
  if (!GameSystems::Instance()) return;
  GameUI::GameUIPresenterSettings uiSettings;
  if (const auto* settings = GameSystems::Services()->Resolve<GameSettings>()) {
    uiSettings.stagesSettings = &settings->StagesSettings();
    uiSettings.productionPopupSettings = &settings->ProductionPopupSettings();
  }
  _uiPresenter = std::make_unique<GameUI::GameUIPresenter>(_gameUI, uiSettings);
  _inputSystem = std::make_unique<InputSystem>(&GetTransform());
  {  // every dialog that blocks the joystick may be shown at once: room for all of them
    std::vector<UIDialogBase*> dialogs;
    Engine::World::Current().FindObjectsOfType(dialogs, true);
    for (const UIDialogBase* dialog : dialogs)
      if (dialog->_blockJoystick) _inputSystem->MakeRoomForBlocker();
  }
  GameSystems::ResetSceneLocator();
  ServiceLocator* scene = GameSystems::SceneServices();
  scene->Register<GameUI::GameUIPresenter>(_uiPresenter.get());
  scene->Register<IHireDialogOpener>(_uiPresenter.get());  // the hire pads' sensor opens its dialog through it
  scene->Register<InputSystem>(_inputSystem.get());
  if (_gameLevel) scene->Register<GameLevel>(_gameLevel);
  if (_gameLevel) _gameLevel->Initialize();
  if (_gameLevel && _gameLevel->Player())  // the drop button follows the worker's load
    _uiPresenter->SetActorItemsHolder(
        _gameLevel->Player()->GetGameObject()->GetComponentInChildren<IdleArcadeFramework::ActorStockItemsLoader>(true));
  _uiPresenter->Initialize();
  // The sound effects hear the worker, the machines and the coins of this level.
  if (auto* sound = GameSystems::Services()->Resolve<GameSound>()) {
    sound->AttachLevel(Engine::World::Current(), _gameLevel && _gameLevel->Player() ? _gameLevel->Player()->GetGameObject() : nullptr,
                       GameSystems::Services()->Resolve<PlayerData>());
    // The notes landing on the shops' piles, heard from each pile (the sound layer sits below
    // the shops, so the level wires them).
    std::vector<ClietsShopPayment*> piles;
    Engine::World::Current().FindObjectsOfType(piles, true);
    for (ClietsShopPayment* pile : piles) {
      Engine::ObjectRef<ClietsShopPayment> at(pile);
      pile->OnMoneyLanded.Add([sound, at] {
        if (ClietsShopPayment* p = at.Get()) sound->Play(GameSoundType::NotesLanding, &p->GetTransform());
      }, sound);
    }
  }
  // Said on screen once a run when progress cannot be saved (last, so drawn over the HUD).
  if (_gameUI) SaveNotice::Build(&_gameUI->GetTransform());
  if (_cameraController && _gameLevel && _gameLevel->Player()) {
    auto* sensor = _gameLevel->Player()->GetComponent<IVelocitySensor>();
    _cameraController->Initialize(_followCamera, sensor);
  }
}

}  // namespace GameFramework
