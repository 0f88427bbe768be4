#pragma once
// Multicast notification: a list of callables owned by the raiser, called
// synchronously in subscription order. Removing a subscriber while the list is
// being raised is safe: the raise works on the entries present when it began,
// and removed entries are skipped and compacted once the outermost raise ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <deque>

namespace Engine {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() = default;
  // A copy is a new signal with the same subscribers and a life of its own.
  Signal(const Signal& o) : _entries(o._entries), _nextId(o._nextId) {}
  Signal& operator=(const Signal& o) {
    if (this != &o) {
      _entries = o._entries;
      _nextId = o._nextId;
    }
    return *this;
  }

  /// Expires when this signal is destroyed: a subscriber that may outlive the signal keeps
  /// it and removes itself only while the signal still exists.
  std::weak_ptr<const void> Life() const { return _life; }

  /// Adds a handler. `key` identifies the subscriber for Remove(key) (may be null).
  SubscriptionId Add(Handler h, const void* key = nullptr) {
    SubscriptionId id = ++_nextId;
    _entries.push_back(Entry{std::move(h), key, id, true});
    return id;
  }
  void Remove(SubscriptionId id) {
    for (auto& e : _entries)
      if (e.id == id && e.alive) { Kill(e); return; }
  }
  /// Removes every handler added with this key.
  void RemoveKey(const void* key) {
    if (!key) return;
    for (auto& e : _entries)
      if (e.key == key && e.alive) Kill(e);
  }
  void Clear() {
    for (auto& e : _entries) Kill(e);
  }
  bool Empty() const {
    for (auto& e : _entries)
      if (e.alive) return false;
    return true;
  }
  int Count() const {
    int n = 0;
    for (auto& e : _entries) n += e.alive ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    std::size_t n = _entries.size();  // handlers added during the raise wait for the next one
    ++_depth;
    for (std::size_t i = 0; i < n; ++i) {
      if (!_entries[i].alive || !_entries[i].fn) continue;
      _entries[i].fn(args...);  // deque: handlers added meanwhile do not move this one
    }
    if (--_depth == 0 && _dead) Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Entry {
    Handler fn;
    const void* key;
    SubscriptionId id;
    bool alive;
  };
  void Kill(Entry& e) {
    e.alive = false;
    if (_depth == 0) {
      e.fn = nullptr;
      Compact();
    } else {
      _dead = true;
    }
  }
  void Compact() {
    std::erase_if(_entries, [](const Entry& e) { return !e.alive; });
    _dead = false;
  }
  std::deque<Entry> _entries;
  std::shared_ptr<const int> _life = std::make_shared<const int>(0);
  SubscriptionId _nextId = 0;
  int _depth = 0;
  bool _dead = false;
};

}  // namespace Engine
