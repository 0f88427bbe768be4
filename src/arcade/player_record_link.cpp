/*
 * Resolves no record: each call returns nullptr, which callers must handle.
 */
#include "arcade/player_record_link.h"

namespace IdleArcadeFramework {

IPlayerRecord* ResolvePlayerRecord() { return nullptr; }

}  // namespace IdleArcadeFramework
