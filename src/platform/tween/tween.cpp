/*
 * Interpolates values over time and writes them out through setter callbacks. A Tween is a handle
 * of runner, slot and generation; the state lives in the runner's slots, where a sequence links
 * its children by slot index. Update advances the root tweens in _active, Apply turns elapsed time
 * into a loop and a fraction, and a sequence hands its local time down to its children. Setters
 * and callbacks may kill or create tweens in mid-pass, so a slot freed while still listed waits in
 * _pendingFree until Update has compacted the list. The Tweens helpers work on the current world's
 * runner.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace Engine {
namespace {
constexpr float kPi = 3.14159265358979f;
// Finite on purpose of the arithmetic: sums, max and min still work with it, so a sequence holding
// an endless child gets a total of at least this and is endless too.
constexpr float kInfinite = 1e30f;
glm::vec4 QuatToVec(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// The vector keeps w last while glm's constructor takes it first; the identity rotation is (0, 0,
// 0, 1) here.
glm::quat VecToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
}  // namespace

// --- handle ----------------------------------------------------------------------------

bool Tween::IsActive() const { return _runner && _runner->Get(_slot, _gen) != nullptr; }

// Looks the handle up on every call. Once the tween has ended its generation no longer matches, so
// setters on an old handle do nothing and still return the handle for chaining.
#define TWEEN_DATA_OR_RETURN(ret)                 \
  auto* d = _runner ? _runner->Get(_slot, _gen) : nullptr; \
  if (!d) return ret;

Tween& Tween::SetEase(Ease ease) {
  TWEEN_DATA_OR_RETURN(*this)
  d->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float s) {
  TWEEN_DATA_OR_RETURN(*this)
  d->delay = std::max(0.0f, s);
  return *this;
}
// Zero loops counts as one; a negative count repeats until the tween is killed, which Total
// reports as kInfinite.
Tween& Tween::SetLoops(int loops, LoopType type) {
  TWEEN_DATA_OR_RETURN(*this)
  d->loops = loops == 0 ? 1 : loops;
  d->loopType = type;
  return *this;
}
Tween& Tween::OnComplete(TweenCallback cb) {
  TWEEN_DATA_OR_RETURN(*this)
  d->onComplete = std::move(cb);
  return *this;
}
// Gives the start value outright: with hasFrom set, Apply does not sample the getter when the
// tween starts.
Tween& Tween::From(const glm::vec4& v) {
  TWEEN_DATA_OR_RETURN(*this)
  d->from = v;
  d->hasFrom = true;
  return *this;
}
// Ties the tween's life to an object: once that object is gone, Update frees the tween without
// writing to it or calling onComplete. Null removes the tie.
Tween& Tween::SetTarget(const Object* target) {
  TWEEN_DATA_OR_RETURN(*this)
  d->target = target ? target->Id() : ObjectId{};
  return *this;
}
// Update reads this flag on root tweens; a child follows the clock of its sequence.
Tween& Tween::SetPaused(bool paused) {
  TWEEN_DATA_OR_RETURN(*this)
  d->paused = paused;
  return *this;
}
void Tween::Kill(bool complete) {
  TWEEN_DATA_OR_RETURN()
  std::uint32_t slot = _slot;
  while (_runner->At(slot).parent) slot = _runner->At(slot).parent;  // nested: the whole sequence
  _runner->Finish(slot, complete);
}
// A sequence reports its delay and all its loops; any other kind reports the length of a single
// loop without its delay.
float Tween::Duration() const {
  TWEEN_DATA_OR_RETURN(0.0f)
  if (d->kind == TweenKind::Sequence) return _runner->Total(*d);
  return d->duration;
}
float Tween::Elapsed() const {
  TWEEN_DATA_OR_RETURN(0.0f)
  return d->elapsed;
}

// Makes `t` a child starting `at` seconds into one loop of this sequence, not counting the
// sequence's delay. An ended tween, one of another runner, the sequence itself or a tween that
// already has a parent is refused and left as it was.
Tween& Tween::Insert(float at, Tween t) {
  TWEEN_DATA_OR_RETURN(*this)
  if (d->kind != TweenKind::Sequence || !t.IsActive() || t._runner != _runner || t._slot == _slot) return *this;
  auto& child = _runner->At(t._slot);
  if (child.parent) return *this;
  child.parent = _slot;
  child.startInParent = at;
  child.nextSibling = 0;
  // From here on the sequence drives the child; left among the roots it would be advanced twice.
  _runner->RemoveFromActive(t._slot);
  if (d->lastChild) _runner->At(d->lastChild).nextSibling = t._slot;
  else d->firstChild = t._slot;
  d->lastChild = t._slot;
  // Join starts its tween at this same moment, beside the one inserted last.
  d->lastInsertStart = at;
  return *this;
}
// Total includes the sequence's delay but child starts do not, so it is taken off. With a delay of
// 0.5 and one child of 1 second, Total is 1.5 and the next child starts at 1.0.
Tween& Tween::Append(Tween t) {
  TWEEN_DATA_OR_RETURN(*this)
  return Insert(_runner->Total(*d) - d->delay, t);
}
Tween& Tween::Join(Tween t) {
  TWEEN_DATA_OR_RETURN(*this)
  return Insert(d->lastInsertStart, t);
}
// The gap is a callback step with nothing to call. It has a length, and OneLoop takes the latest
// end among the children, so it pushes back whatever is appended next.
Tween& Tween::AppendInterval(float seconds) {
  TWEEN_DATA_OR_RETURN(*this)
  Tween gap = _runner->Create(TweenKind::Callback, {}, {}, glm::vec4(0), std::max(0.0f, seconds), nullptr);
  float at = _runner->Total(*_runner->Get(_slot, _gen)) - _runner->Get(_slot, _gen)->delay;
  return Insert(at, gap);
}
// A step of zero length whose onComplete is the callback: it runs when the sequence's time reaches
// the step's start while playing forwards.
Tween& Tween::AppendCallback(TweenCallback cb) {
  TWEEN_DATA_OR_RETURN(*this)
  Tween c = _runner->Create(TweenKind::Callback, {}, {}, glm::vec4(0), 0.0f, nullptr);
  c.OnComplete(std::move(cb));
  float at = _runner->Total(*_runner->Get(_slot, _gen)) - _runner->Get(_slot, _gen)->delay;
  return Insert(at, c);
}
#undef TWEEN_DATA_OR_RETURN

// --- runner ------------------------------------------------------------------------------

TweenRunner::TweenRunner() {
  _chunks.reserve(64);
  Reserve(512);
}
TweenRunner::~TweenRunner() = default;

// Turns a handle into its data, or null. The generation tells a slot's present tween from earlier
// ones that used the same slot.
TweenRunner::Data* TweenRunner::Get(std::uint32_t slot, std::uint32_t gen) {
  if (slot == 0 || slot >= _capacity) return nullptr;
  Data& d = At(slot);
  return (d.inUse && d.generation == gen) ? &d : nullptr;
}

// Adds whole chunks until `slots` tweens fit beside slot 0. Existing chunks stay where they are,
// so a Data reference held across a Create remains good even when the store grows.
void TweenRunner::Reserve(std::size_t slots) {
  const std::size_t before = _capacity;
  while (_capacity < slots + 1) {  // slot 0 means "none"
    _chunks.push_back(std::make_unique<Data[]>(kChunk));
    _capacity += kChunk;
  }
  // The lists can hold every slot, so finishing many tweens at once never allocates.
  _free.reserve(_capacity);
  _pendingFree.reserve(_capacity);
  _active.reserve(_capacity);
  // Handed out lowest first, as they were made.
  for (std::size_t s = _capacity; s-- > std::max<std::size_t>(before, 1);) _free.push_back(static_cast<std::uint32_t>(s));
}

std::uint32_t TweenRunner::Alloc() {
  // Out of room: double it, once, rather than a slot at a time.
  if (_free.empty()) Reserve(_capacity * 2);
  const std::uint32_t slot = _free.back();
  _free.pop_back();
  Data& d = At(slot);
  // The generation outlives the reset; starting it afresh could make an old handle match the new
  // tween.
  const std::uint32_t gen = d.generation;
  d = Data{};
  d.generation = gen;
  d.inUse = true;
  return slot;
}

// Ends a tween and, recursively, its children. Raising the generation cuts off all handles at
// once, even though the slot itself may not be reusable yet. A second call on a freed slot does
// nothing.
void TweenRunner::Free(std::uint32_t slot) {
  Data& d = At(slot);
  if (!d.inUse) return;
  for (std::uint32_t child = d.firstChild; child;) {
    const std::uint32_t next = At(child).nextSibling;
    Free(child);
    child = next;
  }
  d.inUse = false;
  ++d.generation;
  d.get.Reset();
  d.set.Reset();
  d.onComplete.Reset();
  // A slot still listed in _active is reusable only after the next compaction; reusing it
  // earlier would list it twice.
  if (d.listed) _pendingFree.push_back(slot);
  else _free.push_back(slot);
}

// The new tween is a root and joins the end of _active. Created during an Update it lies beyond
// the count that pass took at its start, so it first moves in the next one. The start value is not
// read here but when Apply first gets past the delay.
Tween TweenRunner::Create(TweenKind kind, TweenGetter get, TweenSetter set, const glm::vec4& end, float duration,
                          const void* key, glm::vec2 extra) {
  std::uint32_t slot = Alloc();
  Data& d = At(slot);
  d.kind = kind;
  d.get = std::move(get);
  d.set = std::move(set);
  d.to = end;
  d.duration = std::max(0.0f, duration);
  d.key = key;
  d.extra = extra;
  d.ease = kind == TweenKind::Callback ? Ease::Linear : Ease::OutQuad;
  _active.push_back(slot);
  d.listed = true;
  return Tween(this, slot, d.generation);
}

// Its own duration stays zero, since its length is worked out from the children. Apply passes time
// on to them unshaped and each child uses its own ease.
Tween TweenRunner::CreateSequence() {
  Tween t = Create(TweenKind::Sequence, {}, {}, glm::vec4(0), 0.0f, nullptr);
  At(t._slot).ease = Ease::Linear;
  return t;
}

// Length of one pass without the tween's own delay. For a sequence it is the latest child end: a
// child at 0 lasting 1 and one at 0.5 lasting 2 give 2.5.
float TweenRunner::OneLoop(const Data& d) const {
  if (d.kind != TweenKind::Sequence) return d.duration;
  float one = 0;
  for (std::uint32_t child = d.firstChild; child; child = At(child).nextSibling)
    one = std::max(one, At(child).startInParent + Total(At(child)));
  return one;
}

// The delay counts once, not per loop: delay 0.5, duration 2 and 3 loops give 6.5.
float TweenRunner::Total(const Data& d) const {
  if (d.loops < 0) return kInfinite;
  return d.delay + OneLoop(d) * static_cast<float>(d.loops);
}

void TweenRunner::RemoveFromActive(std::uint32_t slot) {
  // During the update pass the list is being walked: the entry stays, is skipped for having a
  // parent, and goes at the compaction after the pass.
  if (_updating) return;
  // With no pass running the entry can go at once. Clearing `listed` lets a later Free return the
  // slot directly to _free.
  auto it = std::find(_active.begin(), _active.end(), slot);
  if (it != _active.end()) _active.erase(it);
  At(slot).listed = false;
}

// Puts the tween in its state at time `t`, which includes the delay. Until the delay has passed
// nothing is read or written. After that a `t` below the delay means the start value, which is how
// a sequence rewinds a child.
void TweenRunner::Apply(Data& d, float t) {
  if (t < d.delay && !d.started) return;
  if (!d.started) {
    d.started = true;
    // Sampled at the real start, so a tween that follows another in a sequence sets out from where
    // that one left the value.
    if (!d.hasFrom && d.get) d.from = d.get();
  }
  float one = OneLoop(d);
  float tt = std::max(0.0f, t - d.delay);
  int loop = 0;
  float frac = 1;
  if (one > 0) {
    // With delay 0.5, length 2 and 3 loops, t = 5.5 gives tt = 5, loop 2 and frac 0.5. At t = 6.5
    // the division gives loop 3, which is past the last, so it is held at loop 2 with frac 1.
    loop = static_cast<int>(std::floor(tt / one));
    frac = (tt - static_cast<float>(loop) * one) / one;
    if (d.loops > 0 && loop >= d.loops) {
      loop = d.loops - 1;
      frac = 1;
    }
  } else {
    // A loop without length has no fraction to compute: frac stays 1 and the tween lands on the
    // end of its last loop.
    loop = d.loops > 0 ? d.loops - 1 : 0;
  }
  // Odd loops of a yoyo run in reverse, so one with 2 loops finishes back at its start value.
  bool backwards = d.loopType == LoopType::Yoyo && (loop % 2 == 1);
  if (backwards) frac = 1 - frac;

  if (d.kind == TweenKind::Sequence) {
    const int last = static_cast<int>(d.extra.x);  // the loop played last time
    if (loop != last) {
      if (loop > last) {
        // Finish the loops passed since: the steps at their end run once per loop. Bounded,
        // should one frame skip a great many very short loops.
        for (int l = last, n = 0; l < loop && n < 64; ++l, ++n) {
          const bool back = d.loopType == LoopType::Yoyo && (l % 2 == 1);
          // False means a callback freed this sequence, so `d` must not be touched again. A
          // forward loop is finished at its full length, a reversed one at 0.
          if (!ApplyChildren(d, back ? 0.0f : one, back)) return;
          ResetChildren(d);
        }
      } else {
        ResetChildren(d);  // played backwards by an outer yoyo
      }
      d.extra.x = static_cast<float>(loop);
    }
    ApplyChildren(d, frac * one, backwards);
    return;
  }
  if (!d.set) return;
  float e = EaseValue(d.ease, frac);
  switch (d.kind) {
    // Not clamped, so an ease that overshoots 1 carries the value past `to` for a while.
    case TweenKind::Lerp: d.set(d.from + (d.to - d.from) * e); break;
    case TweenKind::Slerp: d.set(QuatToVec(glm::slerp(VecToQuat(d.from), VecToQuat(d.to), e))); break;
    // The ease shapes the travel, while the arc follows the plain fraction. With height 2 and 3
    // jumps, frac 1/6 gives sin(pi/2) = 1, so y is raised by 2; each further third holds another
    // arc.
    case TweenKind::Jump: {
      glm::vec4 v = d.from + (d.to - d.from) * e;
      float jumps = std::max(1.0f, d.extra.y);
      v.y += d.extra.x * std::abs(std::sin(kPi * jumps * frac));
      d.set(v);
      break;
    }
    // `to` is the size of the swing, not a destination, and the ease plays no part. With vibrato
    // 10 and elasticity 1, frac 0.25 gives sin(2.5 pi) = 1 and decay 0.75, so the offset is three
    // quarters of the punch.
    case TweenKind::Punch: {
      float vibrato = std::max(1.0f, d.extra.x);
      // The exponent is kept above zero so that the decay reaches 0 at the end; an exponent of 0
      // would hold it at 1.
      float decay = std::pow(1 - frac, std::max(0.01f, d.extra.y));
      glm::vec3 off = glm::vec3(d.to) * (std::sin(frac * vibrato * kPi) * decay);
      if (frac >= 1) off = glm::vec3(0);
      if (d.to.w != 0) {  // rotation punch: `from` holds the start quaternion
        // Multiplied on the right, the offset turns about the start rotation's own axes.
        glm::quat q = VecToQuat(d.from) * glm::quat(glm::radians(off));
        d.set(QuatToVec(q));
      } else {
        d.set(d.from + glm::vec4(off, 0));
      }
      break;
    }
    case TweenKind::Sequence:
    case TweenKind::Callback: break;
  }
}

// Plays the children at `local` seconds into the loop, in the order they were inserted, not by
// start time. Returns false once a setter or callback has freed the sequence; callers must then
// stop using `d`.
bool TweenRunner::ApplyChildren(Data& d, float local, bool backwards) {
  const std::uint32_t gen = d.generation;
  auto alive = [&] { return d.inUse && d.generation == gen; };  // deque: `d` stays addressable
  // The next child is read after each step: one appended by a callback meanwhile plays too.
  for (std::uint32_t child = d.firstChild; child; child = At(child).nextSibling) {
    Data& c = At(child);
    const float at = c.startInParent;
    // Update checks targets before the pass, but a step played earlier in this same pass may have
    // destroyed one.
    if (c.target.index && !Object::IsAlive(c.target)) continue;  // never write to a destroyed target
    float cl = local - at;
    if (cl < 0) {
      // Time lies before this child, so it may complete again later. When rewinding, a child that
      // had started is put back to its start value: one starting at 1.0 is at rest there once
      // local falls to 0.8.
      c.done = false;
      if (backwards && c.started && c.kind != TweenKind::Callback) Apply(c, 0.0f);
      if (!alive()) return false;
      continue;
    }
    float ctotal = Total(c);
    if (c.kind == TweenKind::Callback) {
      if (!c.done && !backwards && cl >= ctotal) {
        // Set before the call: if the callback completes its own sequence through Kill, Finish
        // comes back here and must not run the same step again within this loop.
        c.done = true;
        if (c.onComplete) {
          // Runs a copy, because a callback that kills the sequence resets the stored one while it
          // executes. The stored one is kept for the next loop.
          TweenCallback cb = c.onComplete;
          cb();
          if (!alive()) return false;
        }
      }
      continue;
    }
    float clamped = std::min(cl, ctotal);
    bool reached = clamped >= ctotal;
    // A child that is done also stops writing, which leaves its property to other children.
    if (c.done && reached) continue;  // already resting at its end
    c.elapsed = clamped;
    Apply(c, clamped);  // a zero-length child is applied (at its end) like any other
    if (!alive()) return false;
    // Worked out before `done` is updated, so the completion fires on the step that first reaches
    // the end, and not when playing in reverse.
    bool fire = reached && !c.done && !backwards && c.onComplete;
    c.done = reached;
    if (fire) {
      TweenCallback cb = c.onComplete;
      cb();
      if (!alive()) return false;
    }
  }
  return true;
}

// Rewinds the bookkeeping for another loop without writing any value. `started` and `from` are
// kept, so repeats play from the start values taken the first time. A nested sequence also goes
// back to loop 0.
void TweenRunner::ResetChildren(Data& d) {
  for (std::uint32_t child = d.firstChild; child; child = At(child).nextSibling) {
    Data& c = At(child);
    c.elapsed = 0;
    c.done = false;
    if (c.kind == TweenKind::Sequence) {
      c.extra.x = 0;
      ResetChildren(c);
    }
  }
}

// One destroyed target anywhere below, at any depth, ends the whole sequence.
bool TweenRunner::TargetGone(const Data& d) const {
  if (d.target.index && !Object::IsAlive(d.target)) return true;
  for (std::uint32_t child = d.firstChild; child; child = At(child).nextSibling)
    if (TargetGone(At(child))) return true;
  return false;
}

// Ends a root tween. With `callComplete` it first jumps to the final state, which also runs the
// steps a sequence had left; without it the values stay where they are and no callback runs.
void TweenRunner::Finish(std::uint32_t slot, bool callComplete) {
  Data& d = At(slot);
  if (!d.inUse) return;
  TweenCallback cb;
  if (callComplete) {
    float total = Total(d);
    // An endless tween has no final state to jump to, and its loop number at such a time would not
    // fit an int.
    if (total < kInfinite) {
      d.elapsed = total;
      Apply(d, total);
    }
    // Taken out before Free, which resets the stored callback.
    cb = std::move(At(slot).onComplete);
  }
  Free(slot);
  if (cb) cb();  // after freeing: the callback may start new tweens
}

// Advances each root by `dt`, then compacts the list. Entries are neither erased nor reused during
// the walk, so indices hold while callbacks kill, nest or create tweens.
void TweenRunner::Update(float dt) {
  _updating = true;
  std::size_t n = _active.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t slot = _active[i];
    Data& d = At(slot);
    if (!d.inUse || d.paused || d.parent) continue;  // a child plays inside its sequence
    if (TargetGone(d)) {
      Free(slot);
      continue;
    }
    d.elapsed += dt;
    float total = Total(d);
    float t = std::min(d.elapsed, total);
    Apply(d, t);
    // Apply may have ended the tween already. Its slot cannot have been given to another
    // meanwhile, since a listed slot waits for the compaction below.
    if (At(slot).inUse && At(slot).elapsed >= total) Finish(slot, true);
  }
  _updating = false;
  std::erase_if(_active, [this](std::uint32_t s) {
    Data& d = At(s);
    const bool drop = !d.inUse || d.parent;  // finished, or put in a sequence during the pass
    if (drop) d.listed = false;
    return drop;
  });
  // Their entries have just left _active, so these slots can now be handed out again without being
  // listed twice.
  _free.insert(_free.end(), _pendingFree.begin(), _pendingFree.end());
  _pendingFree.clear();
}

// Ends roots whose own key, or that of a direct child, is `target`; a sequence ends whole and
// counts once. The size is read anew each round, so a matching tween created by a completion
// callback is ended too.
int TweenRunner::Kill(const void* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  for (std::size_t i = 0; i < _active.size(); ++i) {
    std::uint32_t s = _active[i];
    Data& d = At(s);
    if (!d.inUse || d.parent) continue;
    bool match = d.key == target;
    for (std::uint32_t c = d.firstChild; c; c = At(c).nextSibling) match = match || At(c).key == target;
    if (match) {
      Finish(s, complete);
      ++n;
    }
  }
  return n;
}

// Compares the target of the root itself; a sequence matches by the target set on it, not by those
// of its children.
int TweenRunner::KillObject(ObjectId id, bool complete) {
  int n = 0;
  for (std::size_t i = 0; i < _active.size(); ++i) {
    std::uint32_t s = _active[i];
    Data& d = At(s);
    if (d.inUse && !d.parent && d.target == id) {
      Finish(s, complete);
      ++n;
    }
  }
  return n;
}

// Values stay as they are and no completion callback runs.
void TweenRunner::KillAll() {
  for (std::size_t i = 0; i < _active.size(); ++i)
    if (!At(_active[i]).parent) Finish(_active[i], false);
}

// --- helpers ---------------------------------------------------------------------------------

namespace Tweens {
TweenRunner& Runner() { return World::Current().Tweens(); }

// Each overload packs its type into the vec4 the runner works with and unpacks it in the setter.
// No target is set here, so whatever the functions refer to must outlive the tween, unless the
// caller sets a target or kills it by `key`.
Tween To(InplaceFunction<float(), 32> get, InplaceFunction<void(float), 32> set, float end, float duration,
         const void* key) {
  return Runner().Create(
      TweenKind::Lerp, [get] { return glm::vec4(get(), 0, 0, 0); }, [set](const glm::vec4& v) { set(v.x); },
      glm::vec4(end, 0, 0, 0), duration, key);
}
Tween To(InplaceFunction<glm::vec2(), 32> get, InplaceFunction<void(glm::vec2), 32> set, glm::vec2 end,
         float duration, const void* key) {
  return Runner().Create(
      TweenKind::Lerp, [get] { return glm::vec4(get(), 0, 0); }, [set](const glm::vec4& v) { set(glm::vec2(v)); },
      glm::vec4(end, 0, 0), duration, key);
}
Tween To(InplaceFunction<glm::vec3(), 32> get, InplaceFunction<void(glm::vec3), 32> set, glm::vec3 end,
         float duration, const void* key) {
  return Runner().Create(
      TweenKind::Lerp, [get] { return glm::vec4(get(), 0); }, [set](const glm::vec4& v) { set(glm::vec3(v)); },
      glm::vec4(end, 0), duration, key);
}
Tween To(InplaceFunction<glm::vec4(), 32> get, InplaceFunction<void(glm::vec4), 32> set, glm::vec4 end,
         float duration, const void* key) {
  return Runner().Create(
      TweenKind::Lerp, [get] { return get(); }, [set](const glm::vec4& v) { set(v); }, end, duration, key);
}
// Uses Slerp, so the rotation turns along the arc instead of blending components.
Tween To(InplaceFunction<glm::quat(), 32> get, InplaceFunction<void(glm::quat), 32> set, glm::quat end,
         float duration, const void* key) {
  return Runner().Create(
      TweenKind::Slerp, [get] { return QuatToVec(get()); }, [set](const glm::vec4& v) { set(VecToQuat(v)); },
      QuatToVec(end), duration, key);
}

namespace {
// The helpers capture a raw Transform pointer; with its game object as target, the tween is
// dropped before the pointer is used after the object's end.
Tween Bind(Tween t, Transform& tr) { return t.SetTarget(tr.GetGameObject()); }
}  // namespace

// The transform's address is the key in this and the other transform helpers, so one Kill on the
// transform ends its moves, turns and scalings together.
Tween Move(Transform& t, glm::vec3 end, float duration) {
  Transform* p = &t;
  return Bind(Runner().Create(
                  TweenKind::Lerp, [p] { return glm::vec4(p->Position(), 0); },
                  [p](const glm::vec4& v) { p->SetPosition(glm::vec3(v)); }, glm::vec4(end, 0), duration, p),
              t);
}
Tween LocalMove(Transform& t, glm::vec3 end, float duration) {
  Transform* p = &t;
  return Bind(Runner().Create(
                  TweenKind::Lerp, [p] { return glm::vec4(p->LocalPosition(), 0); },
                  [p](const glm::vec4& v) { p->SetLocalPosition(glm::vec3(v)); }, glm::vec4(end, 0), duration, p),
              t);
}
Tween MoveY(Transform& t, float endY, float duration) {
  Transform* p = &t;
  return Bind(Runner().Create(
                  TweenKind::Lerp, [p] { return glm::vec4(p->Position().y, 0, 0, 0); },
                  [p](const glm::vec4& v) {
                    // Reads the position afresh at each step and replaces y alone, so x and z can
                    // be moved by something else meanwhile.
                    glm::vec3 pos = p->Position();
                    pos.y = v.x;
                    p->SetPosition(pos);
                  },
                  glm::vec4(endY, 0, 0, 0), duration, p),
              t);
}
Tween LocalMoveY(Transform& t, float endY, float duration) {
  Transform* p = &t;
  return Bind(Runner().Create(
                  TweenKind::Lerp, [p] { return glm::vec4(p->LocalPosition().y, 0, 0, 0); },
                  [p](const glm::vec4& v) {
                    glm::vec3 pos = p->LocalPosition();
                    pos.y = v.x;
                    p->SetLocalPosition(pos);
                  },
                  glm::vec4(endY, 0, 0, 0), duration, p),
              t);
}
namespace {
Tween MakeJump(Transform& t, glm::vec3 end, float power, int jumps, float duration, bool local) {
  Transform* p = &t;
  // Carries the height and the number of arcs to the Jump case of Apply.
  glm::vec2 extra(power, static_cast<float>(std::max(1, jumps)));
  Tween tw = local ? Runner().Create(
                         TweenKind::Jump, [p] { return glm::vec4(p->LocalPosition(), 0); },
                         [p](const glm::vec4& v) { p->SetLocalPosition(glm::vec3(v)); }, glm::vec4(end, 0), duration, p,
                         extra)
                   : Runner().Create(
                         TweenKind::Jump, [p] { return glm::vec4(p->Position(), 0); },
                         [p](const glm::vec4& v) { p->SetPosition(glm::vec3(v)); }, glm::vec4(end, 0), duration, p,
                         extra);
  // Linear in place of the default OutQuad keeps the travel in step with the arcs, which follow
  // the plain fraction.
  return Bind(tw.SetEase(Ease::Linear), t);
}
}  // namespace

Tween Jump(Transform& t, glm::vec3 end, float jumpPower, int numJumps, float duration) {
  return MakeJump(t, end, jumpPower, numJumps, duration, false);
}
Tween LocalJump(Transform& t, glm::vec3 end, float jumpPower, int numJumps, float duration) {
  return MakeJump(t, end, jumpPower, numJumps, duration, true);
}
Tween Scale(Transform& t, glm::vec3 end, float duration) {
  Transform* p = &t;
  return Bind(Runner().Create(
                  TweenKind::Lerp, [p] { return glm::vec4(p->LocalScale(), 0); },
                  [p](const glm::vec4& v) { p->SetLocalScale(glm::vec3(v)); }, glm::vec4(end, 0), duration, p),
              t);
}
Tween Scale(Transform& t, float end, float duration) { return Scale(t, glm::vec3(end), duration); }
Tween Rotate(Transform& t, glm::quat end, float duration) {
  Transform* p = &t;
  return Bind(Runner().Create(
                  TweenKind::Slerp, [p] { return QuatToVec(p->Rotation()); },
                  [p](const glm::vec4& v) { p->SetRotation(VecToQuat(v)); }, QuatToVec(end), duration, p),
              t);
}
Tween LocalRotate(Transform& t, glm::quat end, float duration) {
  Transform* p = &t;
  return Bind(Runner().Create(
                  TweenKind::Slerp, [p] { return QuatToVec(p->LocalRotation()); },
                  [p](const glm::vec4& v) { p->SetLocalRotation(VecToQuat(v)); }, QuatToVec(end), duration, p),
              t);
}
Tween PunchRotation(Transform& t, glm::vec3 punchDegrees, float duration, int vibrato, float elasticity) {
  Transform* p = &t;
  // w = 1 marks a rotation punch; `from` is the start quaternion.
  return Bind(Runner()
                  .Create(
                      TweenKind::Punch, [p] { return QuatToVec(p->LocalRotation()); },
                      [p](const glm::vec4& v) { p->SetLocalRotation(VecToQuat(v)); }, glm::vec4(punchDegrees, 1),
                      duration, p, glm::vec2(static_cast<float>(vibrato), elasticity))
                  .SetEase(Ease::Linear),
              t);
}
Tween PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  Transform* p = &t;
  // The last component of the end vector is 0, so Apply adds the offset to the start scale instead
  // of composing rotations.
  return Bind(Runner()
                  .Create(
                      TweenKind::Punch, [p] { return glm::vec4(p->LocalScale(), 0); },
                      [p](const glm::vec4& v) { p->SetLocalScale(glm::vec3(v)); }, glm::vec4(punch, 0), duration, p,
                      glm::vec2(static_cast<float>(vibrato), elasticity))
                  .SetEase(Ease::Linear),
              t);
}

Tween NewSequence() { return Runner().CreateSequence(); }
int Kill(const void* target, bool complete) { return Runner().Kill(target, complete); }
int Kill(Transform& t, bool complete) { return Runner().Kill(&t, complete); }
int Kill(GameObject* o, bool complete) {
  if (!o) return 0;
  // Two searches: by target for tweens tied to the object, then by key for sequences that merely
  // contain one of its transform's tweens. What the first ends is no longer in use for the second,
  // so nothing is counted twice.
  return Runner().KillObject(o->Id(), complete) + Runner().Kill(&o->GetTransform(), complete);
}
}  // namespace Tweens
}  // namespace Engine
