#pragma once
// A helper's unloader: the worker's, handing parts to the bunker whose drop zone it stands in.
#include "arcade/actor_items_unloader.h"

class NPCItemsUnloader : public IdleArcadeFramework::ActorItemsUnloader {};
