#pragma once
// The levels flow: which scene each level number plays. Part of the game settings asset; the
// boot sequence registers it on its own so that the scene loader needs nothing above it.
#include <string>
#include <vector>

namespace GameFramework {

struct GameLevelDataModel {
  std::string _scene;  ///< name of the level's scene
  const std::string& Scene() const { return _scene; }
  template <class V> void VisitFields(V& v) { v("_scene", _scene); }
};

struct LevelsFlow {
  std::vector<GameLevelDataModel> LevelsList;  ///< indexed by level number
  template <class V> void VisitFields(V& v) { v("LevelsList", LevelsList); }
};

}  // namespace GameFramework
