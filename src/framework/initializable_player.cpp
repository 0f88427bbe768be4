/*
 * Gathers the initialisable components of the player's own object into a list, then initialises
 * them one after another in that order.
 */
#include "framework/initializable_player.h"

#include <vector>

#include "framework/initializable_component.h"
#include "platform/core/game_object.h"

namespace GameFramework {

void InitializablePlayer::Initialize() {
  std::vector<IInitializableComponent*> components;
  GetGameObject()->GetComponents<IInitializableComponent>(components);
  for (IInitializableComponent* c : components) c->Initialize();
}

}  // namespace GameFramework
