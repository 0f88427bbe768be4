#pragma once
// Starting from a preset (a ready-made level snapshot): the stored progress is made to agree
// with the lines the snapshot opens, so that a game started from it can be played on.
#include <string>
#include <vector>

#include "framework/game_stages_type.h"

class GameStagesData;

namespace GameFramework {

class GameDataBase;
class ISaveRestore;

/// Which lines of the line table (in its order) a level snapshot stores open; all closed when
/// the snapshot or its factory record cannot be read.
std::vector<bool> OpenLinesOfSnapshot(const std::string& snapshot);

/// Makes the stage record agree with the open lines: the stage of the last open line is
/// current and every stage before it is done. With `fresh`, the current stage and those after
/// it also start over (count 0, not done), as a preset's factory does. Returns whether the
/// record changed. Without `fresh`, no line open leaves the record as it is, and the current
/// stage only moves forward.
bool StagesAgreeWithOpenLines(GameStagesData& stages, const std::vector<bool>& open, bool fresh);

/// Applies a preset's snapshot: the stage record agrees with its lines (fresh), the price left
/// on each line's buy button is 0 for an open line and the full price for a closed one, the
/// first line's guided steps count as played when a line is open (and not when none is), and the
/// snapshot becomes the level's, all stored in one commit. The level restores from it at its
/// next start (a reload of the scene, or the next launch).
void ApplyPresetSnapshot(const std::string& snapshot, GameDataBase& dataBase, ISaveRestore& store);

}  // namespace GameFramework
