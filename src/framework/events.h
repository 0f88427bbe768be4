#pragma once
// The game's single publish/subscribe bus. The record's class is the channel; delivery is
// synchronous and re-entrant, in subscription order. Each channel remembers its last record.
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace GameFramework {

/// Base of every bus record (all of them are nested in GameEvents).
struct EventRecord {
  virtual ~EventRecord() = default;
};
using EventPtr = std::shared_ptr<EventRecord>;

/// A handler: a callable taking the untyped record, with the identity of the subscriber
/// object and method so that the same handler is never held twice and can be removed.
struct EventHandler {
  std::function<void(const EventPtr&)> call;
  const void* object = nullptr;
  unsigned char method[16] = {};  ///< bytes of the member-function pointer; all zero = no identity
  bool hasIdentity = false;

  bool SameAs(const EventHandler& o) const {
    return hasIdentity && o.hasIdentity && object == o.object && std::memcmp(method, o.method, sizeof method) == 0;
  }
  explicit operator bool() const { return static_cast<bool>(call); }

  /// Handler calling `method` on `object`; equal to any other made from the same pair.
  template <class S>
  static EventHandler Bind(S* object, void (S::*method)(const EventPtr&)) {
    EventHandler h;
    h.call = [object, method](const EventPtr& e) { (object->*method)(e); };
    h.object = object;
    static_assert(sizeof(method) <= sizeof(h.method));
    std::memcpy(h.method, &method, sizeof(method));
    h.hasIdentity = true;
    return h;
  }
};

/// One channel: its handlers in subscription order and its last record.
///
/// Delivery walks the list by index and copies nothing. A handler removed while a delivery is
/// running on this channel is only marked (it gets no further call) and the marks are swept
/// when the outermost delivery ends; a handler added meanwhile is appended and first hears the
/// next record. The list is a deque so that appending never moves the handler being called.
class EventClients {
 public:
  explicit EventClients(std::type_index type) : _type(type) {}
  std::type_index type() const { return _type; }

  void Subscribe(const EventHandler& handler, bool instantNotify) {
    if (instantNotify && handler && _lastEvent) handler.call(_lastEvent);
    for (auto& h : _clients)
      if (!h.removed && h.handler.SameAs(handler)) return;
    _clients.push_back({handler, false});
  }
  void Unsubscribe(const EventHandler& handler) {
    for (auto it = _clients.begin(); it != _clients.end(); ++it) {
      if (it->removed || !it->handler.SameAs(handler)) continue;
      if (_delivering > 0) {
        it->removed = true;
        ++_removedCount;
      } else {
        _clients.erase(it);
      }
      return;
    }
  }
  /// Posts `record` as it is (it becomes the last record).
  void SetEvent(const EventPtr& record) {
    _lastEvent = record;
    Deliver(record);
  }
  /// Posts a copy of `value`. The last record's storage is reused when nothing but this
  /// channel holds it, so a post in steady play allocates nothing; a record somebody kept (or
  /// the one a running delivery passes on) is left alone and a fresh one is made.
  template <class T> void Post(const T& value) {
    if constexpr (std::is_copy_assignable_v<T>) {
      if (_lastEvent && _lastEvent.use_count() == 1 && typeid(*_lastEvent) == typeid(T)) {
        *static_cast<T*>(_lastEvent.get()) = value;
        Deliver(_lastEvent);
        return;
      }
      // The channel's first record (or one while the last is held): the room made when it
      // got its first subscriber, so the first post in play allocates nothing either.
      if (_spare && _spare.use_count() == 1 && typeid(*_spare) == typeid(T)) {
        *static_cast<T*>(_spare.get()) = value;
        EventPtr record = std::move(_spare);
        SetEvent(record);
        return;
      }
    }
    SetEvent(std::make_shared<T>(value));
  }
  /// Makes the room of a record of T for the first post (see Post).
  template <class T> void MakeRoom() {
    if constexpr (std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>)
      if (!_spare) _spare = std::make_shared<T>();
  }
  const EventPtr& LastEvent() const { return _lastEvent; }
  std::size_t Count() const { return _clients.size() - _removedCount; }

 private:
  struct Entry {
    EventHandler handler;
    bool removed = false;  ///< unsubscribed during a delivery; swept when it ends
  };

  // `record` is held by value: a handler posting again on this channel replaces the last
  // record, and the rest of this delivery must still see (and keep alive) the one it began with.
  void Deliver(EventPtr record) {
    const std::size_t count = _clients.size();  // those added meanwhile wait for the next record
    ++_delivering;
    for (std::size_t i = 0; i < count; ++i) {
      Entry& e = _clients[i];
      if (!e.removed && e.handler) e.handler.call(record);
    }
    if (--_delivering == 0 && _removedCount > 0) {
      std::erase_if(_clients, [](const Entry& e) { return e.removed; });
      _removedCount = 0;
    }
  }

  std::deque<Entry> _clients;
  std::type_index _type;
  EventPtr _lastEvent;
  EventPtr _spare;                ///< room for a record made ahead (MakeRoom), unused yet
  int _delivering = 0;            ///< nesting depth of deliveries on this channel
  std::size_t _removedCount = 0;  ///< entries marked removed, not yet swept
};

class Events {
 public:
  template <class T> void Subscribe(const EventHandler& handler, bool instantNotify = false) {
    EventClients* c = Channel<T>(true);
    c->template MakeRoom<T>();
    c->Subscribe(handler, instantNotify);
  }
  template <class T, class S>
  void Subscribe(S* object, void (S::*method)(const EventPtr&), bool instantNotify = false) {
    Subscribe<T>(EventHandler::Bind(object, method), instantNotify);
  }
  /// A handler without argument: each call makes a distinct wrapper, never a duplicate and
  /// never removable.
  template <class T> void Subscribe(std::function<void()> handler, bool instantNotify = false) {
    EventHandler h;
    h.call = [handler = std::move(handler)](const EventPtr&) {
      if (handler) handler();
    };
    EventClients* c = Channel<T>(true);
    c->template MakeRoom<T>();
    c->Subscribe(h, instantNotify);
  }
  template <class T> void Unsubscribe(const EventHandler& handler) {
    if (auto* c = Channel<T>(false)) c->Unsubscribe(handler);
  }
  template <class T, class S> void Unsubscribe(S* object, void (S::*method)(const EventPtr&)) {
    Unsubscribe<T>(EventHandler::Bind(object, method));
  }

  /// Posts a record on T's channel. Without subscribers (and without `supportInstantNotify`)
  /// the record is dropped. An empty record is replaced by a default-constructed one.
  template <class T> void SetEvent(std::shared_ptr<T> arg, bool supportInstantNotify = false) {
    if (supportInstantNotify && !Channel<T>(false)) Channel<T>(true)->Subscribe(NoOp(), false);
    auto* c = Channel<T>(false);
    if (!c) return;
    if (!arg) arg = std::make_shared<T>();
    c->SetEvent(arg);
  }
  template <class T> void SetEvent(const T& arg, bool supportInstantNotify = false) {
    if (supportInstantNotify && !Channel<T>(false)) Channel<T>(true)->Subscribe(NoOp(), false);
    if (auto* c = Channel<T>(false)) c->template Post<T>(arg);
  }

  template <class T> EventClients* Channel(bool create) {
    auto key = std::type_index(typeid(T));
    auto it = _allClients.find(key);
    if (it != _allClients.end()) return it->second.get();
    if (!create) return nullptr;
    return _allClients.emplace(key, std::make_unique<EventClients>(key)).first->second.get();
  }

 private:
  static const EventHandler& NoOp() {
    static const EventHandler h = [] {
      EventHandler e;
      e.call = [](const EventPtr&) {};
      e.object = &e;
      e.hasIdentity = true;
      return e;
    }();
    return h;
  }
  std::map<std::type_index, std::unique_ptr<EventClients>> _allClients;
};

/// Casts a delivered record to the channel's class; nullptr when it is of another class.
template <class T> const T* As(const EventPtr& e) { return dynamic_cast<const T*>(e.get()); }

}  // namespace GameFramework
