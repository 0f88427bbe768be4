#include "platform/tasks/task.h"

#include <vector>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace Engine {

// --- Task ----------------------------------------------------------------------

Task& Task::operator=(Task&& o) noexcept {
  if (this != &o) {
    if (_h) _h.destroy();
    _h = o._h;
    o._h = nullptr;
  }
  return *this;
}

Task::~Task() {
  if (_h) _h.destroy();
}

std::coroutine_handle<> Task::await_suspend(Handle awaiter) noexcept {
  auto& child = _h.promise();
  auto& parent = awaiter.promise();
  child.continuation = awaiter;
  child.parent = &parent;
  child.scheduler = parent.scheduler;
  child.rootSlot = parent.rootSlot;
  if (!child.token.CanBeCancelled()) child.token = parent.token;
  child.status = TaskStatus::Running;
  return _h;  // symmetric transfer: the child's first step runs now
}

Task::promise_type::~promise_type() {
  if (linked && scheduler) scheduler->Unlink(*this);
}

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.status != TaskStatus::Cancelled) p.status = TaskStatus::Completed;
  if (p.continuation) return p.continuation;
  // A root task: the scheduler owns the frame and frees it now.
  if (p.scheduler && p.rootSlot) p.scheduler->OnRootFinished(p.rootSlot);
  return std::noop_coroutine();
}

// --- awaitables ------------------------------------------------------------------

void WaitAwaiter::await_suspend(Task::Handle h) noexcept {
  auto& p = h.promise();
  Scheduler* s = p.scheduler;
  p.kind = kind;
  p.pred = pred;
  p.predCtx = predCtx;
  p.watch = token.CanBeCancelled() ? &token : nullptr;
  if (kind == WaitKind::Frame) p.frame = s->Frame();
  if (kind == WaitKind::Time) p.until = s->Now() + seconds;
  s->Suspend(p);
}

// --- Scheduler -------------------------------------------------------------------

Scheduler::Scheduler() : _slots(1) {
  _head.prev = _head.next = &_head;
  _slots.reserve(256);
  _free.reserve(256);
}

Scheduler::~Scheduler() {
  for (std::uint32_t i = 1; i < _slots.size(); ++i)
    if (_slots[i].inUse) DestroyRoot(i);
}

RoutineHandle Scheduler::Start(Task task, Component* owner, CancellationToken token) {
  RoutineHandle h = Create(std::move(task), owner, std::move(token));
  Begin(h);
  return h;
}

RoutineHandle Scheduler::Create(Task task, Component* owner, CancellationToken token, bool held) {
  if (!task.Valid()) return {};
  std::uint32_t slot;
  if (!_free.empty()) {
    slot = _free.back();
    _free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(_slots.size());
    _slots.push_back({});
    if (_free.capacity() < _slots.size()) _free.reserve(_slots.size() * 2);  // stops never allocate
  }
  RootSlot& rs = _slots[slot];
  rs.handle = task.Release();
  rs.inUse = true;
  rs.owner = owner;
  rs.killRequested = false;
  rs.begun = false;
  rs.held = held && owner;
  rs.running = 0;
  LinkToOwner(slot);
  auto& p = rs.handle.promise();
  p.scheduler = this;
  p.rootSlot = slot;
  p.token = std::move(token);
  p.status = TaskStatus::Running;
  return {slot, rs.generation};
}

void Scheduler::Begin(RoutineHandle h) {
  if (!IsRunning(h) || _slots[h.slot].begun) return;
  RootSlot& rs = _slots[h.slot];
  rs.begun = true;
  auto& p = rs.handle.promise();
  if (p.token.IsCancellationRequested()) {
    // Cancelled before it began: it never runs a step.
    p.status = TaskStatus::Cancelled;
    DestroyRoot(h.slot);
    return;
  }
  ++rs.running;
  rs.handle.resume();
  AfterResume(h.slot);
}

void Scheduler::AfterResume(std::uint32_t slot) {
  // The slot may have finished (and been reused) during the step; the handle says.
  RootSlot& rs = _slots[slot];
  if (!rs.inUse) return;
  --rs.running;
  if (rs.killRequested && rs.running == 0) DestroyRoot(slot);
}

bool Scheduler::IsRunning(RoutineHandle h) const {
  return h.slot && h.slot < _slots.size() && _slots[h.slot].inUse && _slots[h.slot].generation == h.generation &&
         !_slots[h.slot].killRequested;
}

std::size_t Scheduler::RunningCount() const {
  std::size_t n = 0;
  for (auto& s : _slots) n += s.inUse ? 1 : 0;
  return n;
}

void Scheduler::Stop(RoutineHandle h) {
  if (!IsRunning(h)) return;
  RootSlot& rs = _slots[h.slot];
  if (rs.running > 0) {
    rs.killRequested = true;  // it is executing: stop it once it suspends
    return;
  }
  DestroyRoot(h.slot);
}

Task::Handle Scheduler::FreeSlot(std::uint32_t slot) {
  RootSlot& rs = _slots[slot];
  if (!rs.inUse) return nullptr;
  Task::Handle h = rs.handle;
  UnlinkFromOwner(slot);
  rs.inUse = false;
  rs.handle = nullptr;
  rs.owner = nullptr;
  rs.held = false;
  rs.killRequested = false;
  ++rs.generation;
  _free.push_back(slot);
  return h;
}

void Scheduler::LinkToOwner(std::uint32_t slot) {
  RootSlot& rs = _slots[slot];
  rs.prevOfOwner = rs.nextOfOwner = 0;
  if (!rs.owner) return;
  // At the tail, so that the list keeps the order of starting (held tasks begin in it).
  std::uint32_t tail = rs.owner->_firstRoutine;
  if (!tail) {
    rs.owner->_firstRoutine = slot;
    return;
  }
  while (_slots[tail].nextOfOwner) tail = _slots[tail].nextOfOwner;
  _slots[tail].nextOfOwner = slot;
  rs.prevOfOwner = tail;
}

void Scheduler::UnlinkFromOwner(std::uint32_t slot) {
  RootSlot& rs = _slots[slot];
  if (!rs.owner) return;
  if (rs.prevOfOwner) _slots[rs.prevOfOwner].nextOfOwner = rs.nextOfOwner;
  else rs.owner->_firstRoutine = rs.nextOfOwner;
  if (rs.nextOfOwner) _slots[rs.nextOfOwner].prevOfOwner = rs.prevOfOwner;
  rs.prevOfOwner = rs.nextOfOwner = 0;
}

void Scheduler::BeginHeld(Component* owner) {
  // A step may stop, start or end any of the owner's tasks: look from the head each time.
  while (true) {
    std::uint32_t s = owner->_firstRoutine;
    while (s && !(_slots[s].held && !_slots[s].killRequested)) s = _slots[s].nextOfOwner;
    if (!s) return;
    _slots[s].held = false;
    const RoutineHandle h{s, _slots[s].generation};
    if (owner->IsActiveAndEnabled()) Begin(h);
    else Stop(h);
  }
}

void Scheduler::StopOwned(Component* owner) {
  // Stopping runs the frame's destructors, which may start or stop routines: from the head
  // each time, passing over those that end as they suspend.
  while (true) {
    std::uint32_t s = owner->_firstRoutine;
    while (s && _slots[s].killRequested) s = _slots[s].nextOfOwner;
    if (!s) return;
    Stop({s, _slots[s].generation});
  }
}

void Scheduler::ReleaseOwner(Component* owner) {
  StopOwned(owner);
  // Those left are executing now (the step destroyed its own component): they end when they
  // suspend, with no owner to tell.
  while (std::uint32_t s = owner->_firstRoutine) {
    UnlinkFromOwner(s);
    _slots[s].owner = nullptr;
    _slots[s].held = false;
  }
}

void Scheduler::Reserve(std::size_t count) {
  if (count + 1 > _slots.capacity()) _slots.reserve(count + 1);
  if (count > _free.capacity()) _free.reserve(count);
}

void Scheduler::DestroyRoot(std::uint32_t slot) {
  if (Task::Handle h = FreeSlot(slot)) h.destroy();  // runs the frame's destructors (and its children's)
}

void Scheduler::OnRootFinished(std::uint32_t slot) {
  // Called from the final suspend of the root: destroying a coroutine suspended at its
  // final point is allowed.
  _slots[slot].running = 0;
  if (Task::Handle h = FreeSlot(slot)) h.destroy();
}

void Scheduler::Suspend(Task::promise_type& p) {
  if (p.linked) Unlink(p);
  // Append at the tail: waits resume in the order they started.
  p.prev = _head.prev;
  p.next = &_head;
  p.seq = ++_seq;
  _head.prev->next = &p;
  _head.prev = &p;
  p.linked = true;
  ++_waitingCount;
}

void Scheduler::Unlink(Task::WaitNode& n) {
  if (!n.linked) return;
  if (_cursor == &n) _cursor = n.next;
  n.prev->next = n.next;
  n.next->prev = n.prev;
  n.prev = n.next = nullptr;
  n.linked = false;
  --_waitingCount;
}

void Scheduler::ResumeNode(Task::promise_type& p) {
  std::uint32_t slot = p.rootSlot;
  Unlink(p);
  p.kind = WaitKind::None;
  ++_slots[slot].running;
  Task::Handle::from_promise(p).resume();
  AfterResume(slot);
}

void Scheduler::CancelChain(Task::promise_type* p) {
  while (true) {
    Unlink(*p);
    p->status = TaskStatus::Cancelled;
    if (!p->parent) {
      if (p->rootSlot) DestroyRoot(p->rootSlot);
      return;
    }
    Task::promise_type* parent = p->parent;
    if (parent->token.IsCancellationRequested()) {
      p = parent;  // the awaiter watches the same cancelled source: it ends too
      continue;
    }
    // The awaiter goes on and sees its child cancelled.
    std::uint32_t slot = parent->rootSlot;
    ++_slots[slot].running;
    p->continuation.resume();
    AfterResume(slot);
    return;
  }
}

void Scheduler::RunPass(long frame, double time) {
  _frame = frame;
  _time = time;
  const std::uint64_t limit = _seq;  // waits begun during this pass belong to the next one
  Task::WaitNode* n = _head.next;
  while (n != &_head && n->seq <= limit) {
    _cursor = n->next;
    auto& p = static_cast<Task::promise_type&>(*n);
    const CancellationToken* watch = p.watch ? p.watch : &p.token;
    if (watch->IsCancellationRequested()) {
      CancelChain(&p);
    } else {
      bool ready = false;
      switch (p.kind) {
        case WaitKind::Frame: ready = frame > p.frame; break;
        case WaitKind::Time: ready = time + 1e-9 >= p.until; break;
        case WaitKind::Predicate: ready = p.pred(p.predCtx); break;
        case WaitKind::None: ready = true; break;
      }
      if (ready) ResumeNode(p);
    }
    n = _cursor;  // kept valid by Unlink when the next node leaves the list
  }
  _cursor = nullptr;
}

// --- free tasks --------------------------------------------------------------------

RoutineHandle RunTask(Task task, CancellationToken token) {
  return World::Current().Tasks().Start(std::move(task), nullptr, std::move(token));
}
bool IsTaskRunning(RoutineHandle h) { return World::Current().Tasks().IsRunning(h); }
void StopTask(RoutineHandle h) { World::Current().Tasks().Stop(h); }

}  // namespace Engine
