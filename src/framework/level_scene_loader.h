#pragma once

namespace GameFramework {

struct LevelsFlow;

class ILevelSceneLoader {
 public:
  virtual ~ILevelSceneLoader() = default;
  virtual void LoadLevelScene(int levelNumber) = 0;
};

/// Loads the scene the levels flow names for a level number; without a levels flow or such a
/// level it does nothing (the game stays where it is).
class LevelSceneLoader final : public ILevelSceneLoader {
 public:
  /// `levelsFlow` is part of the designer's settings asset (not owned; may be null).
  explicit LevelSceneLoader(const LevelsFlow* levelsFlow = nullptr) : _levelsFlow(levelsFlow) {}
  void LoadLevelScene(int levelNumber) override;

 private:
  const LevelsFlow* _levelsFlow;
};

}  // namespace GameFramework
