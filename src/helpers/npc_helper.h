#pragma once
// A line's helper: hired for coins for a while, it works the line's machines by itself. Idle,
// it stands at its hire button (a child of the button's object); a hire takes it off the
// button, which hides, and starts its work loop; at the end it drops what it carries, walks
// back and the button shows again.
//
// The time left of a running hire is kept in the player record beside PurchasedHelpers, noted
// every frame (so every save stores it) and saved by itself at most every half minute, so that a hire the player paid for goes on after a
// restart instead of being lost.
#include <string>

#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "platform/tasks/task.h"

namespace Engine {
class GameObject;
class NavMeshAgent;
}
namespace GameFramework {
class PlayerData;
}
class NPCAssembleLineHelperAI;
class NPCItemsLoader;

class NPCHelper : public Engine::Component {
 public:
  Engine::Signal<NPCHelper*> OnStartHelp;        ///< a hire starts (fresh or resumed)
  NPCAssembleLineHelperAI* _helperAI = nullptr;  ///< the work loop; found on the same object when unset
  std::string _myName;                           ///< the helper's identity in the player record [Limit: not empty]
  int _price = 0;                                ///< coins for a hire [Limit: >= 0]
  float _hireDuration = 1.0f;                    ///< game seconds a hire lasts [Limit: > 0]
  Engine::GameObject* _parent = nullptr;         ///< the hire button's object, under which it stands idle
  NPCItemsLoader* _itemsLoader = nullptr;        ///< its stack; found on the same object when unset
  /// Game seconds between two saves of its own for the time left [Limit: > 0]. The time is noted
  /// in the record every frame, so every other save (a product built, a coin) stores it too;
  /// this only bounds what a kill could give back while nothing else saves.
  float _storeInterval = 30.0f;

  const std::string& MyName() const { return _myName; }
  int Price() const { return _price; }
  float HireDuration() const { return _hireDuration; }

  /// Starts a hire of the whole hire time.
  void StartHelp() { StartHelp(_hireDuration); }
  /// Starts (or resumes) a hire of `seconds`: the hire timer on this object, the work loop on
  /// the work-loop component, then OnStartHelp.
  void StartHelp(float seconds);
  /// Resumes the hire the player record holds for this helper, if any. A stored time that is
  /// not a number, negative or longer than a hire leaves the helper idle at its button, with a
  /// message, and forgets it. Called once the helper's line has started.
  void ResumeStoredHire();

  bool IsHired() const { return _hired; }
  float SecondsLeft() const { return _hired ? _secondsLeft : 0.0f; }
  /// Hires started since the level started, resumed ones included.
  int HiresCount() const { return _hires; }

  /// The hire timer: counts the hire down, then StopHelp, then forgets the hire.
  Engine::Task StartHire();
  /// The end of the work: drops the stack, stops the loop, walks back, and stands at the
  /// button again, which shows.
  Engine::Task StopHelp();

 protected:
  void Awake() override;
  void Start() override;

 private:
  GameFramework::PlayerData* ResolvePlayerData();

  GameFramework::PlayerData* _playerData = nullptr;
  Engine::NavMeshAgent* _agent = nullptr;
  float _secondsLeft = 0.0f;
  bool _hired = false;
  bool _resumeChecked = false;
  int _hires = 0;
};
