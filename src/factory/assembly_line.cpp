#include "factory/assembly_line.h"

#include <glm/vec3.hpp>

#include "framework/game_systems.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

AssemblyLine::AssemblyLine(std::string keyName, Engine::GameObject* greenZone)
    : Restorable(std::move(keyName)), _greenZone(greenZone) {}

void AssemblyLine::Awake() {
  // Every line starts hidden, whatever the scene says; the factory's restore reopens it.
  GetGameObject()->SetActive(false);
}

void AssemblyLine::Start() {
  if (auto* services = GameFramework::GameSystems::Services()) {
    _playerData = services->Resolve<GameFramework::PlayerData>();
  }
}

void AssemblyLine::SetIsActive(bool active) {
  _isActive = active;
  if (active) GetGameObject()->SetActive(true);
  if (_greenZone) _greenZone->SetActive(!active);
}

void AssemblyLine::OnEnable() {
  Activated.Invoke(*this);
  Engine::Transform& t = GetTransform();
  t.SetLocalScale(glm::vec3(1.0f, 0.0f, 1.0f));
  Engine::Tweens::Scale(t, glm::vec3(1.0f), GrowSeconds)
      .SetEase(Engine::Ease::OutElastic)
      .SetTarget(GetGameObject())
      .OnComplete([this] {
        _opened = true;
        OnOpened.Invoke(*this);
      });
}
