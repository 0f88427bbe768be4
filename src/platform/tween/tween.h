#pragma once
// Tweens: animate any float, vector, quaternion or colour property over time.
//
//   Tweens::Move(t, target, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Land(); });
//   auto seq = Tweens::NewSequence();
//   seq.Append(Tweens::Scale(t, 1.2f, 0.1f)).Append(Tweens::Scale(t, 1.0f, 0.1f)).SetLoops(-1);
//   Tweens::Kill(t);  // every tween of that transform
//
// A tween captures its start value when it starts (after its delay). A tween whose target
// object is destroyed is killed without its completion callback; so is a sequence holding
// such a tween, as a whole (as Kill on a nested tween kills its whole sequence). A sequence
// runs the steps at the end of a loop (a callback after an interval, a child's completion)
// once in every loop, forward loops only when it yoyos. A callback may kill its own sequence:
// nothing more of that sequence runs.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/inplace_function.h"
#include "platform/core/object.h"
#include "platform/tween/easing.h"

namespace Engine {

class Transform;
class GameObject;
class TweenRunner;

enum class LoopType { Restart, Yoyo };

using TweenGetter = InplaceFunction<glm::vec4(), 64>;
using TweenSetter = InplaceFunction<void(const glm::vec4&), 64>;
using TweenCallback = InplaceFunction<void(), 48>;

/// Handle to a running tween or sequence; all setters return the handle for chaining.
class Tween {
 public:
  Tween() = default;
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  /// `loops` = -1 repeats for ever. Yoyo plays every second loop backwards.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& OnComplete(TweenCallback cb);
  /// Start value given instead of the value read when the tween starts.
  Tween& From(const glm::vec4& value);
  Tween& From(float value) { return From(glm::vec4(value, 0, 0, 0)); }
  Tween& From(const glm::vec3& value) { return From(glm::vec4(value, 0)); }
  /// Ties the tween to an object: destroyed object, killed tween; Kill(target) finds it.
  Tween& SetTarget(const Object* target);
  Tween& SetPaused(bool paused);

  /// Stops the tween; with `complete` it jumps to its end value and calls OnComplete.
  void Kill(bool complete = false);
  float Duration() const;  ///< one loop, without delay
  float Elapsed() const;   ///< including delay

  // Sequences only.
  Tween& Append(Tween t);
  Tween& Join(Tween t);  ///< starts with the previously appended tween
  Tween& Insert(float atSeconds, Tween t);
  Tween& AppendInterval(float seconds);
  Tween& AppendCallback(TweenCallback cb);

  std::uint32_t Slot() const { return _slot; }

 private:
  friend class TweenRunner;
  Tween(TweenRunner* r, std::uint32_t slot, std::uint32_t gen) : _runner(r), _slot(slot), _gen(gen) {}
  TweenRunner* _runner = nullptr;
  std::uint32_t _slot = 0;
  std::uint32_t _gen = 0;
};

enum class TweenKind : std::uint8_t { Lerp, Slerp, Jump, Punch, Sequence, Callback };

class TweenRunner {
 public:
  TweenRunner();
  ~TweenRunner();

  Tween Create(TweenKind kind, TweenGetter get, TweenSetter set, const glm::vec4& end, float duration,
               const void* key, glm::vec2 extra = glm::vec2(0));
  Tween CreateSequence();
  void Update(float dt);
  /// Kills every tween whose key or target is `target`. Returns how many.
  int Kill(const void* target, bool complete = false);
  int KillObject(ObjectId id, bool complete = false);
  void KillAll();
  std::size_t ActiveCount() const { return _active.size(); }
  /// Makes room for `slots` tweens and sequence steps at once, so that play below that never
  /// allocates. Past it the room doubles, in chunks that never move.
  void Reserve(std::size_t slots);
  std::size_t Capacity() const { return _capacity; }

  struct Data {
    std::uint32_t generation = 1;
    bool inUse = false;
    bool started = false;
    bool paused = false;
    bool hasFrom = false;
    TweenKind kind = TweenKind::Lerp;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    float delay = 0;
    float duration = 0;
    float elapsed = 0;
    glm::vec4 from{0}, to{0};
    // Jump: x = power, y = jumps. Punch: x = vibrato, y = elasticity.
    glm::vec2 extra{0};
    TweenGetter get;
    TweenSetter set;
    TweenCallback onComplete;
    const void* key = nullptr;
    ObjectId target{};
    std::uint32_t parent = 0;  ///< owning sequence slot, 0 when free-standing
    bool done = false;         ///< in a sequence: resting at its end (or fired) this loop
    bool listed = false;       ///< in the runner's active list (its slot is not reusable yet)
    // A sequence's children are a list through their slots, in insertion order, so that
    // building a sequence never allocates.
    std::uint32_t firstChild = 0, lastChild = 0;
    std::uint32_t nextSibling = 0;  ///< next child of the same sequence, 0 at the end
    float startInParent = 0;        ///< seconds into the sequence's loop at which it starts
    float lastInsertStart = 0;
  };
  Data* Get(std::uint32_t slot, std::uint32_t gen);

 private:
  friend class Tween;
  std::uint32_t Alloc();
  void Free(std::uint32_t slot);
  void Apply(Data& d, float localTime);  ///< sets the value for a time inside [0, total]
  /// Plays the children of a sequence at `local` seconds into its current loop. False when a
  /// callback killed the sequence: nothing more of it may run.
  bool ApplyChildren(Data& d, float local, bool backwards);
  void ResetChildren(Data& d);           ///< a new loop: children replay from their start
  bool TargetGone(const Data& d) const;  ///< its target, or one of a child's, was destroyed
  float Total(const Data& d) const;      ///< delay + loops × duration (infinite: huge)
  float OneLoop(const Data& d) const;
  void Finish(std::uint32_t slot, bool callComplete);
  void Drive(std::uint32_t slot, float time);
  void RemoveFromActive(std::uint32_t slot);
  Data& At(std::uint32_t slot) { return _chunks[slot / kChunk][slot % kChunk]; }
  const Data& At(std::uint32_t slot) const { return _chunks[slot / kChunk][slot % kChunk]; }
  // Chunks, not one array: callbacks may add tweens while a Data& is held.
  static constexpr std::size_t kChunk = 64;
  std::vector<std::unique_ptr<Data[]>> _chunks;
  std::size_t _capacity = 0;  ///< slots made, slot 0 (never used) included
  std::vector<std::uint32_t> _free;
  std::vector<std::uint32_t> _pendingFree;
  std::vector<std::uint32_t> _active;  ///< free-standing tweens in creation order
  bool _updating = false;
};

namespace Tweens {
TweenRunner& Runner();

/// Any float property.
Tween To(InplaceFunction<float(), 32> get, InplaceFunction<void(float), 32> set, float end, float duration,
         const void* key = nullptr);
Tween To(InplaceFunction<glm::vec2(), 32> get, InplaceFunction<void(glm::vec2), 32> set, glm::vec2 end,
         float duration, const void* key = nullptr);
Tween To(InplaceFunction<glm::vec3(), 32> get, InplaceFunction<void(glm::vec3), 32> set, glm::vec3 end,
         float duration, const void* key = nullptr);
/// Colours and other 4-vectors.
Tween To(InplaceFunction<glm::vec4(), 32> get, InplaceFunction<void(glm::vec4), 32> set, glm::vec4 end,
         float duration, const void* key = nullptr);
Tween To(InplaceFunction<glm::quat(), 32> get, InplaceFunction<void(glm::quat), 32> set, glm::quat end,
         float duration, const void* key = nullptr);

// Transform tweens: keyed by the transform and tied to its object.
Tween Move(Transform& t, glm::vec3 end, float duration);
Tween LocalMove(Transform& t, glm::vec3 end, float duration);
Tween MoveY(Transform& t, float endY, float duration);       ///< height
Tween LocalMoveY(Transform& t, float endY, float duration);
/// Arcs to `end`: `numJumps` hops of height `jumpPower` while moving there.
Tween Jump(Transform& t, glm::vec3 end, float jumpPower, int numJumps, float duration);
Tween LocalJump(Transform& t, glm::vec3 end, float jumpPower, int numJumps, float duration);
Tween Scale(Transform& t, glm::vec3 end, float duration);
Tween Scale(Transform& t, float end, float duration);
Tween Rotate(Transform& t, glm::quat end, float duration);
Tween LocalRotate(Transform& t, glm::quat end, float duration);
/// Shakes the local rotation by `punchDegrees` (Euler) and settles back.
Tween PunchRotation(Transform& t, glm::vec3 punchDegrees, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

Tween NewSequence();
int Kill(const void* target, bool complete = false);
int Kill(Transform& t, bool complete = false);
int Kill(GameObject* o, bool complete = false);
}  // namespace Tweens

}  // namespace Engine
