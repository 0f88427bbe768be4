#pragma once
// Frame routines and async tasks on C++20 coroutines.
//
//   Task Blink() {
//     while (true) { Toggle(); co_await WaitSeconds(0.5f); }
//   }
//   StartRoutine(Blink());          // on a component: stops when it is disabled or destroyed
//   RunTask(Load(), source.Token());  // free task: ends quietly when the source is cancelled
//
// Awaitables: NextFrame(), WaitSeconds(s), WaitMilliseconds(ms), WaitUntil(pred),
// WaitWhile(pred), WaitForRoutine(handle) and another Task (`bool ok = co_await Child();`,
// false when the child was cancelled). Waits use game time and resume on the first frame whose
// time has reached their end. A task started with a token, or awaited by one, watches that token
// in every wait; a wait may name a token of its own.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/tasks/cancellation.h"
#include "platform/tasks/frame_pool.h"

namespace Engine {

class Component;
class Scheduler;

struct RoutineHandle {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return slot != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

enum class TaskStatus : std::uint8_t { Created, Running, Completed, Cancelled };
enum class WaitKind : std::uint8_t { None, Frame, Time, Predicate };

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  /// Intrusive node of the scheduler's wait list; lives inside the promise.
  struct WaitNode {
    WaitNode* prev = nullptr;
    WaitNode* next = nullptr;
    bool linked = false;
    std::uint64_t seq = 0;  ///< order in which the wait began
    WaitKind kind = WaitKind::None;
    long frame = 0;
    double until = 0;
    bool (*pred)(void*) = nullptr;
    void* predCtx = nullptr;
    const CancellationToken* watch = nullptr;  ///< the wait's own token, else the task's
  };

  struct promise_type : WaitNode {
    static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) { FramePool::Release(p, size); }

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }  // no exceptions cross the frame loop
    ~promise_type();

    TaskStatus status = TaskStatus::Created;
    std::coroutine_handle<> continuation;  ///< the awaiting task, if any
    promise_type* parent = nullptr;
    CancellationToken token;
    std::uint32_t rootSlot = 0;
    Scheduler* scheduler = nullptr;
  };

  Task() = default;
  Task(Task&& o) noexcept : _h(o._h) { o._h = nullptr; }
  Task& operator=(Task&& o) noexcept;
  Task(const Task&) = delete;
  ~Task();

  bool Valid() const { return static_cast<bool>(_h); }
  bool IsDone() const { return _h && (_h.promise().status == TaskStatus::Completed || _h.promise().status == TaskStatus::Cancelled); }
  bool IsCancelled() const { return _h && _h.promise().status == TaskStatus::Cancelled; }

  // Awaiting a task starts it and resumes the awaiter when it ends.
  bool await_ready() const noexcept { return !_h || IsDone(); }
  std::coroutine_handle<> await_suspend(Handle awaiter) noexcept;
  bool await_resume() const noexcept { return !IsCancelled(); }

  Handle Release() { Handle h = _h; _h = nullptr; return h; }

 private:
  explicit Task(Handle h) : _h(h) {}
  Handle _h;
};

/// Runs the routines of one world. Owns every started (root) task.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();

  /// Takes the task and runs its first step now. Start = Create + Begin.
  RoutineHandle Start(Task task, Component* owner, CancellationToken token);
  /// Takes the task without running it: the handle exists (and reads running) before the
  /// first step, so that the step itself can stop it. Stop before Begin releases the frame.
  /// A task with an owner is listed on it (see below) until it ends; `held` marks it to begin
  /// with the owner's BeginHeld.
  RoutineHandle Create(Task task, Component* owner, CancellationToken token, bool held = false);
  /// Runs the first step of a created task; does nothing for any other handle.
  void Begin(RoutineHandle h);
  void Stop(RoutineHandle h);
  bool IsRunning(RoutineHandle h) const;
  /// The component a running task was started on; null for a free task or one not running.
  Component* OwnerOf(RoutineHandle h) const { return IsRunning(h) ? _slots[h.slot].owner : nullptr; }

  // A component's routines are listed through the slots themselves (the component holds the
  // first), so starting one never needs room of its own: the slots are the only storage.
  /// Begins the owner's held tasks, in the order they were started; when the owner is no
  /// longer active and enabled by the time one comes up, it and the rest are stopped.
  void BeginHeld(Component* owner);
  /// Stops every task of the owner; one that is executing now ends when it suspends.
  void StopOwned(Component* owner);
  /// Stops the owner's tasks and forgets the owner on any still executing: it is going away.
  void ReleaseOwner(Component* owner);
  /// Makes room for `count` tasks at once (the level's peak), so that starting one in play
  /// never grows the slots.
  void Reserve(std::size_t count);
  /// Root tasks the slots have had room for at once (for tests and reservations).
  std::size_t Capacity() const { return _slots.capacity() - 1; }
  std::size_t PeakCount() const { return _slots.size() - 1; }
  /// Resumes every waiting task whose wait is over (or whose token is cancelled).
  void RunPass(long frame, double time);
  std::size_t WaitingCount() const { return _waitingCount; }
  std::size_t RunningCount() const;

  long Frame() const { return _frame; }
  double Now() const { return _time; }
  void SetClock(long frame, double time) { _frame = frame; _time = time; }

  // Used by the awaitables.
  void Suspend(Task::promise_type& p);
  void Unlink(Task::WaitNode& n);
  void OnRootFinished(std::uint32_t slot);

 private:
  struct RootSlot {
    Task::Handle handle;
    std::uint32_t generation = 1;
    Component* owner = nullptr;
    bool inUse = false;
    bool killRequested = false;
    bool begun = false;
    bool held = false;  ///< waits for its owner's BeginHeld
    int running = 0;
    std::uint32_t prevOfOwner = 0, nextOfOwner = 0;  ///< the owner's list (0 ends it)
  };
  void LinkToOwner(std::uint32_t slot);
  void UnlinkFromOwner(std::uint32_t slot);
  void ResumeNode(Task::promise_type& p);
  void CancelChain(Task::promise_type* p);
  void DestroyRoot(std::uint32_t slot);
  Task::Handle FreeSlot(std::uint32_t slot);  ///< releases the slot; returns the frame to destroy
  void AfterResume(std::uint32_t slot);

  std::vector<RootSlot> _slots;
  std::vector<std::uint32_t> _free;
  Task::WaitNode _head;  ///< sentinel of the circular wait list
  Task::WaitNode* _cursor = nullptr;  ///< next node of the running pass
  std::size_t _waitingCount = 0;
  std::uint64_t _seq = 0;
  long _frame = 0;
  double _time = 0;
};

// --- awaitables ---------------------------------------------------------------

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  CancellationToken token;
  bool (*pred)(void*) = nullptr;
  void* predCtx = nullptr;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept;
  void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {WaitKind::Frame}; }
inline WaitAwaiter NextFrame(CancellationToken t) { return {WaitKind::Frame, 0, std::move(t)}; }
inline WaitAwaiter WaitSeconds(float s, CancellationToken t = {}) { return {WaitKind::Time, s, std::move(t)}; }
/// Whole milliseconds of game time.
inline WaitAwaiter WaitMilliseconds(int ms, CancellationToken t = {}) {
  return {WaitKind::Time, ms / 1000.0, std::move(t)};
}

template <class F>
struct PredicateAwaiter {
  F fn;
  bool invert;
  CancellationToken token;
  bool await_ready() { return invert ? !fn() : fn(); }
  void await_suspend(Task::Handle h) noexcept {
    WaitAwaiter w{WaitKind::Predicate, 0, token,
                  invert ? +[](void* c) { return !(*static_cast<F*>(c))(); }
                         : +[](void* c) { return static_cast<bool>((*static_cast<F*>(c))()); },
                  &fn};
    w.await_suspend(h);
    // The node points at `token` inside this awaiter, which lives in the frame.
    h.promise().watch = token.CanBeCancelled() ? &token : nullptr;
  }
  void await_resume() const noexcept {}
};
/// Resumes on the first routine pass in which `fn()` is true (checked once per frame).
template <class F> PredicateAwaiter<F> WaitUntil(F fn, CancellationToken t = {}) { return {std::move(fn), false, std::move(t)}; }
template <class F> PredicateAwaiter<F> WaitWhile(F fn, CancellationToken t = {}) { return {std::move(fn), true, std::move(t)}; }

/// Starts a free task on the current world; the first step runs inside this call.
RoutineHandle RunTask(Task task, CancellationToken token = {});
bool IsTaskRunning(RoutineHandle h);
void StopTask(RoutineHandle h);

/// Resumes on the first routine pass in which the routine or task `h` is no longer running
/// (it finished, was stopped with its component, or was cancelled); at once if it is not
/// running now.
inline auto WaitForRoutine(RoutineHandle h, CancellationToken t = {}) {
  return WaitWhile([h] { return IsTaskRunning(h); }, std::move(t));
}

}  // namespace Engine
