#pragma once
// CPU particles drawn as soft camera-facing discs: paint spray, celebrations, repairs, money
// puffs. Simulated in world space in the LateSimulation phase, headless too, so game logic
// that watches IsPlaying behaves the same with and without a window.
//
// IsPlaying is true from Play() while the system emits or, after a one-shot has finished
// emitting, while its particles live. Stop() ends emission at once (IsPlaying turns false);
// the particles already out fade away unless Stop(true) clears them.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/game_object.h"

namespace Engine {

enum class ParticleShape { Sphere, Cone };

struct Particle {
  glm::vec3 position, velocity;
  glm::vec4 color;
  float age, lifetime;
};

/// What an effect looks like: a definition written once per effect, with designated
/// initialisers over these defaults (`{.Loop = true, .RateOverTime = 40}`).
struct ParticleSettings {
  float Duration = 1.0f;         ///< seconds of one emission cycle [Limit: > 0]
  bool Loop = false;             ///< restart the cycle until stopped
  bool PlayOnEnable = false;     ///< start when the object becomes active
  float RateOverTime = 20.0f;    ///< particles per second during the cycle [Limit: >= 0]
  int BurstCount = 0;            ///< particles emitted at once when each cycle starts [Limit: >= 0]
  float Lifetime = 1.0f;         ///< seconds [Limit: > 0]
  float StartSpeed = 3.0f;       ///< metres per second
  float SpeedSpread = 0.3f;      ///< random speed variation, fraction of StartSpeed [0..1]
  float Gravity = 4.0f;          ///< metres per second² pulling down
  float Drag = 0.5f;             ///< fraction of velocity lost per second [0..]
  float StartSize = 0.25f;       ///< metres (diameter)
  float EndSize = 0.05f;         ///< metres at the end of life
  ParticleShape Shape = ParticleShape::Cone;
  float ConeAngle = 20.0f;       ///< half angle in degrees around the object's +z (Cone)
  float Radius = 0.1f;           ///< emission radius around the object, metres
  float ColorSpread = 0.0f;      ///< random brightness variation of the start colour [0..1]
  float EndAlpha = 0.0f;         ///< alpha factor reached at the end of life [0..1]
  int MaxParticles = 256;        ///< pool size; emission beyond it is dropped [Limit: 1..10000]
};

class ParticleSystem : public Component, public ParticleSettings {
 public:
  // The settings are the ParticleSettings fields; changes apply to particles emitted afterwards.
  void Apply(const ParticleSettings& settings) { static_cast<ParticleSettings&>(*this) = settings; }

  // Room for the default pool when the effect is made (at level build), so an effect that first
  // switches on in play (a breakdown's smoke) allocates nothing.
  ParticleSystem() { _particles.reserve(256); }

  void Play();
  void Stop(bool clear = false);
  bool IsPlaying() const { return _playing || (_lingering && !_particles.empty()); }
  bool IsEmitting() const { return _playing; }
  void SetStartColor(glm::vec4 color) { _startColor = color; }
  glm::vec4 StartColor() const { return _startColor; }
  /// Emits `count` particles now, whether playing or not.
  void Emit(int count);

  const std::vector<Particle>& Particles() const { return _particles; }
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  /// Advances the simulation; called by the renderer's late pass.
  void Simulate(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float Random01();
  glm::vec4 _startColor{1, 1, 1, 1};
  std::vector<Particle> _particles;
  bool _playing = false;
  bool _lingering = false;  ///< a one-shot finished emitting; playing until its particles die
  float _cycleTime = 0;
  float _emitDebt = 0;
  std::uint32_t _rng = 0x9E3779B9u;
};

/// An effect on `go` from its definition, starting with `color`.
inline ParticleSystem* AddParticles(GameObject* go, const ParticleSettings& settings, glm::vec4 color = glm::vec4(1)) {
  auto* fx = go->AddComponent<ParticleSystem>();
  fx->Apply(settings);
  fx->SetStartColor(color);
  return fx;
}

}  // namespace Engine
