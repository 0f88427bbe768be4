/*
 * Drives two kinds of counter over the floor. Each finds its view on its own object and its data
 * source on another, then redraws when a signal arrives: the parking counter shows itself only
 * while no slot is free, the bunker counter shows its load and colours it by level. A redraw stops
 * the old pulse before starting a new one. Signal links are made in Awake and removed in
 * OnDestroy.
 */
#include "clients/counter_warehouse.h"

#include <cstdio>

#include "clients/finished_goods_warehouse.h"
#include "clients/text_format.h"
#include "factory/assembly_line_buld_machine.h"
#include "factory/machine_interfaces.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/world_label.h"

// --- view -------------------------------------------------------------------------------

void CounterView::SetVisible(bool visible) {
  if (Icon) Icon->SetActive(visible);
  if (CountView) CountView->GetGameObject()->SetActive(visible);
}

void CounterView::SetIconColor(glm::vec4 color) {
  if (!Icon) return;
  if (auto* mesh = Icon->GetComponent<Engine::MeshRenderer>()) mesh->SetColor(color);
  if (auto* label = Icon->GetComponent<Engine::WorldLabel>()) {
    label->Color = color;
    label->RingColor = color;
  }
}

// The mesh is asked before the label, so an icon with both reports the mesh's colour; without
// either the result is fully transparent black.
glm::vec4 CounterView::IconColor() const {
  if (!Icon) return glm::vec4(0.0f);
  if (auto* mesh = Icon->GetComponent<Engine::MeshRenderer>()) return mesh->Color();
  if (auto* label = Icon->GetComponent<Engine::WorldLabel>()) return label->Color;
  return glm::vec4(0.0f);
}

void CounterView::StopPulse() {
  if (!Icon) return;
  Engine::Tweens::Kill(Icon->GetTransform());
  // A pulse killed halfway leaves the icon at an in-between scale, which the next pulse would take
  // as its starting size.
  Icon->GetTransform().SetLocalScale(glm::vec3(1.0f));
}

void CounterView::Pulse(float scale, float period, int loops) {
  if (!Icon) return;
  // The period covers one direction: with scale 1.3, period 0.1 and 2 loops the icon grows for 0.1
  // s and shrinks back to 1 for another 0.1 s.
  Engine::Tweens::Scale(Icon->GetTransform(), scale, period).SetLoops(loops, Engine::LoopType::Yoyo).SetTarget(Icon);
}

// --- parking counter ----------------------------------------------------------------------

void CounterWarehouse::Awake() {
  _view = GetComponent<CounterWarehouseView>();
  _counter = _warehouse ? _warehouse->GetComponent<IWarehouseCounter>() : nullptr;
  _counterObject = _warehouse;
  if (_counter) _links.Add(_counter->OnParkSlotsChange(), [this](int free) { ParkSlotsChange(free); }, this);
  if (_view) _view->SetVisible(false);
}

void CounterWarehouse::OnDestroy() { _links.RemoveAll(); }

// The number sent with the signal is ignored; the counter is asked again, once its object is known
// to be still there.
void CounterWarehouse::ParkSlotsChange(int) {
  if (!_view || !_counter || !_counterObject) return;
  if (_counter->FreeCountPlaces() != 0) {
    _view->StopPulse();
    _view->SetVisible(false);
    return;
  }
  _view->SetVisible(true);
  _view->SetIconColor(_alarmColor);
  _view->StopPulse();
  _view->Pulse(_scaleSplash, _alarmSplashPeriod, -1);
  if (_view->CountView) _view->CountView->SetText(FullText);
}

// --- bunker counter -----------------------------------------------------------------------

void CountItemsUI::Awake() {
  _view = GetComponent<CountItemsView>();
  _bunker = _machineBunker ? _machineBunker->GetComponent<IMachineBunker>() : nullptr;
  if (_bunker) _links.Add(_bunker->OnUpdateItems(), [this](int) { Refresh(); }, this);
  if (_buildMachine) {
    // The flag must be set before Refresh, which reads it to choose between the normal and the
    // error counter.
    _links.Add(_buildMachine->OnMachineBreak, [this] { _isBreak = true; Refresh(); }, this);
    _links.Add(_buildMachine->OnMachineFix, [this] { _isBreak = false; Refresh(); }, this);
  }
}

void CountItemsUI::Start() {
  if (auto* services = GameFramework::GameSystems::Services()) _events = services->Resolve<GameFramework::Events>();
  if (_events)
    _events->Subscribe<GameFramework::GameEvents::BalanceFieldChanged>(this, &CountItemsUI::OnBalanceChanged);
  Refresh();
}

void CountItemsUI::OnDestroy() {
  if (_events)
    _events->Unsubscribe<GameFramework::GameEvents::BalanceFieldChanged>(this, &CountItemsUI::OnBalanceChanged);
  _links.RemoveAll();
  // Any later Refresh stops at its bunker check.
  _bunker = nullptr;
}

void CountItemsUI::OnBalanceChanged(const GameFramework::EventPtr&) { Refresh(); }

void CountItemsUI::Refresh() {
  if (_normalCounter) _normalCounter->SetActive(!_isBreak);
  if (_errorCounter) _errorCounter->SetActive(_isBreak);
  // The two counters above are switched even without a view or bunker; only the number and the
  // icon need both.
  if (!_view || !_bunker) return;
  const int loaded = _bunker->LoadedCount();
  if (_view->CountView) {
    FormatInto(_text, CountFormat, {loaded, _bunker->MaxLoadCapacity()});
    _view->CountView->SetText(_text);
  }
  _view->StopPulse();
  if (loaded == 0) {
    _view->SetIconColor(_alarmColor);
    _view->Pulse(_scaleSplash, _alarmSplashPeriod, -1);
  } else {
    // With a warning count of 2, loads of 1 and 2 get the warning colour and 3 or more the normal
    // one. Zero was handled above, with a pulse that runs until the next refresh.
    _view->SetIconColor(loaded > _warningCount ? _normalColor : _warningColor);
    _view->Pulse(_scaleSplash, _scaleSplashDuration, 2);
  }
}
