#pragma once
// The game's single publish/subscribe bus. The record's class is the channel; delivery is
// synchronous and re-entrant, in subscription order. Each channel remembers its last record.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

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

class EventClients {
 public:
  explicit EventClients(std::type_index type) : _type(type) {}
  std::type_index type() const { return _type; }

  void Subscribe(const EventHandler& handler, bool instantNotify) {
    if (instantNotify && handler && _lastEvent) handler.call(_lastEvent);
    for (auto& h : _clients)
      if (h.SameAs(handler)) return;
    _clients.push_back(handler);
  }
  void Unsubscribe(const EventHandler& handler) {
    for (auto it = _clients.begin(); it != _clients.end(); ++it)
      if (it->SameAs(handler)) {
        _clients.erase(it);
        return;
      }
  }
  void SetEvent(const EventPtr& record) {
    _lastEvent = record;
    // Deliver to the handlers present when the post began; a handler that changes this
    // channel's subscriptions does not disturb the delivery in progress.
    std::vector<EventHandler> snapshot = _clients;
    for (auto& h : snapshot)
      if (h) h.call(record);
  }
  const EventPtr& LastEvent() const { return _lastEvent; }
  std::size_t Count() const { return _clients.size(); }

 private:
  std::vector<EventHandler> _clients;
  std::type_index _type;
  EventPtr _lastEvent;
};

class Events {
 public:
  template <class T> void Subscribe(const EventHandler& handler, bool instantNotify = false) {
    Channel<T>(true)->Subscribe(handler, instantNotify);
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
    Channel<T>(true)->Subscribe(h, instantNotify);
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
  template <class T> void SetEvent(T arg, bool supportInstantNotify = false) {
    if (!supportInstantNotify && !Channel<T>(false)) return;  // dropped: skip the copy
    SetEvent<T>(std::make_shared<T>(std::move(arg)), supportInstantNotify);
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
