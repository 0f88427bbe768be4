/*
 * Emits particles into a capped pool and moves them in world space. Play resets the cycle and
 * fires the first burst; each Simulate call then ages and moves what is already out before
 * emitting more, so a new particle first moves on the next call. Positions and directions are
 * fixed to the world at birth, so moving the object later does not drag its particles along.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/world.h"
#include "platform/render/renderer.h"

namespace Engine {

void ParticleSystem::OnEnable() {
  World::Current().Module<Renderer>().Add(this);
  // Each system gets its own stream, seeded by its identity: runs repeat exactly.
  _rng = 0x9E3779B9u ^ (Id().index * 2654435761u);
  // The generator only shifts and xors its state, so a zero state would yield zeros forever.
  if (_rng == 0) _rng = 1;
  _particles.reserve(static_cast<std::size_t>(std::clamp(MaxParticles, 1, 10000)));
  // Play comes last because its burst already draws on the seed and the pool.
  if (PlayOnEnable) Play();
}

void ParticleSystem::OnDisable() {
  Stop(true);
  World* w = World::CurrentOrNull();
  if (Renderer* r = w ? w->FindModule<Renderer>() : nullptr) r->Remove(this);
}

float ParticleSystem::Random01() {
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  // The top 24 bits scaled by 2^-24 fit a float exactly, so the result can be 0 but never reaches
  // 1.
  return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
  _playing = true;
  _lingering = false;
  _cycleTime = 0;
  _emitDebt = 0;
  if (BurstCount > 0) Emit(BurstCount);
}

void ParticleSystem::Stop(bool clear) {
  _playing = false;
  _lingering = false;
  if (clear) _particles.clear();
}

void ParticleSystem::Emit(int count) {
  const std::size_t cap = static_cast<std::size_t>(std::clamp(MaxParticles, 1, 10000));
  if (_particles.capacity() < cap) _particles.reserve(cap);
  const Transform& t = GetTransform();
  const glm::vec3 origin = t.Position();
  const glm::quat rot = t.Rotation();
  const float life = Lifetime > 1e-3f ? Lifetime : 1e-3f;
  for (int i = 0; i < count && _particles.size() < cap; ++i) {
    glm::vec3 dir;
    if (Shape == ParticleShape::Cone) {
      float half = glm::radians(std::clamp(ConeAngle, 0.0f, 180.0f));
      // Picking the cosine evenly, not the angle, spreads directions evenly over the cap instead
      // of crowding the axis. For a half angle of 20 degrees it runs from 1 down to about 0.94.
      float cosA = 1.0f - Random01() * (1.0f - std::cos(half));
      float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
      float phi = glm::two_pi<float>() * Random01();
      dir = rot * glm::vec3(sinA * std::cos(phi), sinA * std::sin(phi), cosA);
    } else {
      float z = Random01() * 2 - 1, phi = glm::two_pi<float>() * Random01();
      float s = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = glm::vec3(s * std::cos(phi), s * std::sin(phi), z);
    }
    float speed = StartSpeed * (1.0f + (Random01() * 2 - 1) * std::clamp(SpeedSpread, 0.0f, 1.0f));
    float shade = 1.0f + (Random01() * 2 - 1) * std::clamp(ColorSpread, 0.0f, 1.0f);
    glm::vec4 c = _startColor;
    c = glm::vec4(glm::clamp(glm::vec3(c) * shade, glm::vec3(0), glm::vec3(1)), c.a);
    glm::vec3 offset = dir * (Radius * Random01());
    _particles.push_back({origin + offset, dir * speed, c, 0.0f, life * (0.8f + 0.4f * Random01())});
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move what is out; the dead are swapped out (order does not matter for soft discs).
  const float drag = std::max(0.0f, 1.0f - std::max(0.0f, Drag) * dt);
  for (std::size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle takes this slot and still has to be aged, so the index stays put.
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    p.velocity.y -= Gravity * dt;
    p.velocity *= drag;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!_playing) {
    if (_lingering && _particles.empty()) _lingering = false;
    return;
  }
  const float duration = Duration > 1e-3f ? Duration : 1e-3f;
  float remaining = dt;
  while (remaining > 0 && _playing) {
    // A step ends at the cycle's end, so a long frame can span several: looping with a duration of
    // 0.2, a dt of 0.5 runs as 0.2, 0.2 and 0.1.
    float step = std::min(remaining, duration - _cycleTime);
    // Fractions carry over between calls: at 20 per second and 60 frames per second, each frame
    // adds a third of a particle.
    _emitDebt += std::max(0.0f, RateOverTime) * step;
    int n = static_cast<int>(_emitDebt);
    if (n > 0) {
      Emit(n);
      // The whole count is paid off even when the pool is full, so dropped particles are not made
      // up later.
      _emitDebt -= static_cast<float>(n);
    }
    _cycleTime += step;
    remaining -= step;
    if (_cycleTime >= duration - 1e-6f) {
      if (Loop) {
        _cycleTime = 0;
        if (BurstCount > 0) Emit(BurstCount);
      } else {
        _playing = false;
        _lingering = true;
      }
    }
  }
}

}  // namespace Engine
