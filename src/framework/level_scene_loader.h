#pragma once

namespace GameFramework {

struct LevelsFlow;

class ILevelSceneLoader {
 public:
  virtual ~ILevelSceneLoader() = default;
  virtual void LoadLevelScene(int levelNumber) = 0;
};

/// Loads the scene the levels flow names for a level number; without a levels flow it does
/// nothing. A number that names no level (a damaged save) says so and loads the first level,
/// rather than leaving the game on an empty boot scene.
class LevelSceneLoader final : public ILevelSceneLoader {
 public:
  /// `levelsFlow` is part of the designer's settings asset (not owned; may be null).
  explicit LevelSceneLoader(const LevelsFlow* levelsFlow = nullptr) : _levelsFlow(levelsFlow) {}
  void LoadLevelScene(int levelNumber) override;
  /// The level number LoadLevelScene loads for `levelNumber` (0 for one that names no level),
  /// or -1 when there are no levels.
  int LevelLoadedFor(int levelNumber) const;

 private:
  const LevelsFlow* _levelsFlow;
};

}  // namespace GameFramework
