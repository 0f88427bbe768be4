#pragma once

namespace GameFramework {

class ILevelSceneLoader {
 public:
  virtual ~ILevelSceneLoader() = default;
  virtual void LoadLevelScene(int levelNumber) = 0;
};

/// Loads the scene the levels flow names for a level number; without settings, levels flow
/// or such a level it does nothing (the game stays where it is).
class LevelSceneLoader final : public ILevelSceneLoader {
 public:
  void LoadLevelScene(int levelNumber) override;
};

}  // namespace GameFramework
