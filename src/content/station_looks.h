#pragma once
// Small components that make a line's stations readable: the counter over a bunker, the paint
// in a tank's window, the running belt, and the bobbing icon over a broken machine. They only
// read the logic components; nothing in the game depends on them.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace Engine {
class MeshRenderer;
class Transform;
class WorldLabel;
}  // namespace Engine
class AssemblyLineBuldMachine;
class ConveyerBeltMover;
class IMachineBunker;
class MachinePaintTube;

namespace Content {

/// "{0}/{1}" (loaded of capacity) over a bunker or tank: white while fed, amber when empty, red
/// while the machine is broken. Redrawn only when a number or the state changes.
class BunkerCounter : public Engine::Component {
 public:
  IMachineBunker* _bunker = nullptr;
  AssemblyLineBuldMachine* _machine = nullptr;  ///< whose breakdown turns the counter red; optional
  Engine::WorldLabel* _label = nullptr;
  glm::vec4 _normalColor{1, 1, 1, 1};
  glm::vec4 _emptyColor{1.0f, 0.78f, 0.25f, 1};
  glm::vec4 _brokenColor{1.0f, 0.35f, 0.3f, 1};

 protected:
  void Start() override;
  void Update() override;

 private:
  void Refresh(bool force);
  int _loaded = -1;
  int _capacity = -1;
  int _state = -1;
};

/// The block in a paint tank's window wears the colour on top of the tank's stack.
class PaintWindow : public Engine::Component {
 public:
  MachinePaintTube* _tube = nullptr;
  Engine::MeshRenderer* _renderer = nullptr;

 protected:
  void Update() override;

 private:
  glm::vec4 _shown{-1.0f};
};

/// Slats on the belt that travel while the belt moves and stand while it is stopped.
class ConveyorBeltLook : public Engine::Component {
 public:
  ConveyerBeltMover* _belt = nullptr;
  Engine::Transform* _slats = nullptr;  ///< moved along its parent's z, wrapping every `_spacing`
  float _spacing = 0.6f;                ///< metres between two slats [Limit: > 0]

 protected:
  void Update() override;

 private:
  float _offset = 0;
};

/// Bobs its object up and down and turns it slowly (the tool icon over a broken machine).
class IconBob : public Engine::Component {
 public:
  float _height = 0.15f;  ///< metres of the bob
  float _period = 1.2f;   ///< seconds of one bob [Limit: > 0]
  float _turnSpeed = 90;  ///< degrees per second

 protected:
  void Awake() override;
  void Update() override;

 private:
  glm::vec3 _rest{0.0f};
  float _time = 0;
};

}  // namespace Content
