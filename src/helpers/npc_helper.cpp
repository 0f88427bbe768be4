#include "helpers/npc_helper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/game_systems.h"
#include "helpers/npc_assemble_line_helper_ai.h"
#include "helpers/npc_items_loader.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"

void NPCHelper::Awake() {
  if (!_helperAI) _helperAI = GetComponent<NPCAssembleLineHelperAI>();
  if (!_itemsLoader) _itemsLoader = GetComponent<NPCItemsLoader>();
  // Idle under its pad it is no crowd agent: the pad's line grows in from a flat scale when it
  // is bought, and an agent placing itself in the world under a flat parent would get a
  // position that is not a number. It joins the crowd when a hire takes it off the pad.
  _agent = GetComponent<Engine::NavMeshAgent>();
  if (_agent && _parent && GetTransform().Parent() == &_parent->GetTransform()) _agent->SetEnabled(false);
}

void NPCHelper::Start() {
  // Its entries in the player record get their room before it is first hired.
  if (GameFramework::PlayerData* player = ResolvePlayerData()) player->MakeRoomForHelper(_myName);
  ResumeStoredHire();
}

GameFramework::PlayerData* NPCHelper::ResolvePlayerData() {
  if (!_playerData)
    if (auto* services = GameFramework::GameSystems::Services()) _playerData = services->Resolve<GameFramework::PlayerData>();
  return _playerData;
}

void NPCHelper::ResumeStoredHire() {
  if (_resumeChecked || _hired) return;
  _resumeChecked = true;
  GameFramework::PlayerData* player = ResolvePlayerData();
  if (!player) return;
  const GameFramework::HelperHireModel* hire = player->HelperHire(_myName);
  if (!hire) return;
  const float left = hire->SecondsLeft;
  if (!std::isfinite(left) || left < 0.0f || left > _hireDuration) {
    std::fprintf(stderr, "helper \"%s\": the stored hire time is damaged; the helper waits at its button\n",
                 _myName.c_str());
    player->ClearHelperHire(_myName);
    player->ResetHelper(_myName);
    return;
  }
  if (left == 0.0f) {  // ended while it walked back: nothing left to run
    player->ClearHelperHire(_myName);
    player->ResetHelper(_myName);
    return;
  }
  player->PurchaseHelper(_myName);
  StartHelp(left);
}

void NPCHelper::StartHelp(float seconds) {
  if (_hired || !IsActiveAndEnabled()) return;
  _hired = true;
  ++_hires;
  _secondsLeft = std::clamp(seconds, 0.0f, _hireDuration);
  if (GameFramework::PlayerData* player = ResolvePlayerData()) player->SetHelperHire(_myName, _secondsLeft, true);
  StartRoutine(StartHire());
  if (_helperAI && _helperAI->IsActiveAndEnabled()) _helperAI->StartRoutine(_helperAI->TaskProcess());
  OnStartHelp.Invoke(this);
  // Off the pad now (its button took it off): a crowd agent again, where it stands.
  if (_agent && !_agent->Enabled()) _agent->SetEnabled(true);
}

Engine::Task NPCHelper::StartHire() {
  GameFramework::PlayerData* player = ResolvePlayerData();
  float sinceStore = 0.0f;
  while (_secondsLeft > 0.0f) {
    co_await Engine::NextFrame();
    const float dt = Engine::Time::Delta();
    _secondsLeft = std::max(0.0f, _secondsLeft - dt);
    sinceStore += dt;
    const bool store = sinceStore >= _storeInterval || _secondsLeft <= 0.0f;
    if (store) sinceStore = 0.0f;
    if (player) player->SetHelperHire(_myName, _secondsLeft, store);
  }
  co_await StopHelp();
  _hired = false;
  if (player) {
    player->ClearHelperHire(_myName);
    player->ResetHelper(_myName);
  }
}

Engine::Task NPCHelper::StopHelp() {
  if (_itemsLoader) _itemsLoader->DropAllItems();
  if (_helperAI) {
    _helperAI->StopAllRoutines();
    co_await _helperAI->MoveOnHirePoint();
  }
  if (_parent) {
    GetTransform().SetParent(&_parent->GetTransform(), true);
    if (_agent) _agent->SetEnabled(false);
    _parent->SetActive(true);
  }
}
