#pragma once
// Numbers over the floor: the parking counter that says "FULL!" while no slot is free, and
// the fill counter "{0}/{1}" over a machine's bunker, green, yellow when low, pulsing red when
// empty or broken off.
#include <string>

#include <glm/glm.hpp>

#include "factory/signal_links.h"
#include "framework/events.h"
#include "platform/core/component.h"
#include "platform/tween/tween.h"

namespace Engine {
class WorldLabel;
}
class IWarehouseCounter;
class IMachineBunker;
class AssemblyLineBuldMachine;

/// The label and icon of a counter; the icon's colour is its mesh's (or its label's).
class CounterView : public Engine::Component {
 public:
  Engine::WorldLabel* CountView = nullptr;  ///< the text
  Engine::GameObject* Icon = nullptr;       ///< pulses; coloured through its MeshRenderer or WorldLabel

  void SetVisible(bool visible);
  void SetIconColor(glm::vec4 color);
  glm::vec4 IconColor() const;
  /// Stops the icon's pulse and puts its scale back to 1.
  void StopPulse();
  /// A pulse to `scale` over `period` seconds, back and forth `loops` times (-1: for ever).
  void Pulse(float scale, float period, int loops);
};
class CounterWarehouseView : public CounterView {};
class CountItemsView : public CounterView {};

class CounterWarehouse : public Engine::Component {
 public:
  static constexpr const char* FullText = "FULL!";

  Engine::GameObject* _warehouse = nullptr;  ///< carries the IWarehouseCounter
  glm::vec4 _alarmColor{1, 0, 0, 1};
  float _alarmSplashPeriod = 0.2f;           ///< seconds of one pulse while full
  float _scaleSplash = 1.3f;                 ///< scale the icon pulses to

  void ParkSlotsChange(int freeCount);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  CounterWarehouseView* _view = nullptr;
  IWarehouseCounter* _counter = nullptr;
  Engine::ObjectRef<Engine::GameObject> _counterObject;  ///< the scene may tear the warehouse down first
  SignalLinks _links;
};

class CountItemsUI : public Engine::Component {
 public:
  static constexpr const char* CountFormat = "{0}/{1}";

  Engine::GameObject* _machineBunker = nullptr;        ///< carries the IMachineBunker
  AssemblyLineBuldMachine* _buildMachine = nullptr;    ///< optional: its break and fix switch the counter
  Engine::GameObject* _normalCounter = nullptr;        ///< optional: shown while the machine works
  Engine::GameObject* _errorCounter = nullptr;         ///< optional: shown while it is broken
  glm::vec4 _normalColor{0, 1, 0, 1};                  ///< more than _warningCount loaded
  glm::vec4 _warningColor{1, 235 / 255.0f, 4 / 255.0f, 1};  ///< 1 to _warningCount loaded
  glm::vec4 _alarmColor{1, 0, 0, 1};                   ///< empty
  int _warningCount = 2;
  float _alarmSplashPeriod = 0.2f;                     ///< seconds of one pulse while empty
  float _scaleSplash = 1.3f;
  float _scaleSplashDuration = 0.1f;                   ///< seconds of the single pulse on a change
  bool _isBreak = false;

  void Refresh();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnBalanceChanged(const GameFramework::EventPtr&);

  CountItemsView* _view = nullptr;
  IMachineBunker* _bunker = nullptr;
  GameFramework::Events* _events = nullptr;
  SignalLinks _links;
  std::string _text;
};
