#pragma once
// The showroom's phone HUD: coins at the top right, the stage bar at the top centre, an
// upgrades dialog that opens and closes, the drop button at the lower left and the floating
// joystick; plus a stand-in mover that walks the worker with the joystick.
#include <memory>

#include <glm/glm.hpp>

#include "framework/input_system.h"
#include "framework/velocity_sensor.h"
#include "platform/core/component.h"

namespace Engine {
class Transform;
class Text;
class Image;
}  // namespace Engine

namespace Content {

/// Adds the HUD canvas to the current scene and returns its root ("HUD").
Engine::GameObject* BuildShowroomHud();

/// Walks `Target` across the floor in the joystick's direction (screen up = world +z).
class ShowroomWorkerMover : public Engine::Component, public GameFramework::IVelocitySensor {
 public:
  Engine::Transform* Target = nullptr;   ///< defaults to this object's transform
  Engine::Transform* InputRoot = nullptr;///< where the joystick is; defaults to the scene's HUD
  float MoveSpeed = 4.5f;                ///< metres per second at full deflection
  float TurnSpeed = 12.0f;               ///< how fast the worker faces its way [1/s]
  glm::vec2 Bounds{13.0f, 17.0f};        ///< half extents of the walkable floor, metres

  glm::vec3 Velocity() const override { return _velocity; }
  float Speed() const override { return glm::length(_velocity); }
  glm::vec2 Input() const { return _input; }

 protected:
  void Start() override;
  void Update() override;

 private:
  std::unique_ptr<GameFramework::InputSystem> _inputSystem;
  glm::vec2 _input{0.0f};
  glm::vec3 _velocity{0.0f};
};

}  // namespace Content
