#pragma once
// The subscriptions a component made to other objects' notifications, removed when it goes
// away: only from the signals that still exist, whatever order the scene is torn down in.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/signal.h"

class SignalLinks {
 public:
  SignalLinks() = default;
  SignalLinks(const SignalLinks&) = delete;
  SignalLinks& operator=(const SignalLinks&) = delete;
  ~SignalLinks() { RemoveAll(); }

  /// Subscribes `handler` under `key` (the subscriber) and remembers how to leave.
  template <class... A, class F>
  void Add(Engine::Signal<A...>& signal, F&& handler, const void* key) {
    signal.Add(std::forward<F>(handler), key);
    _links.push_back(Link{signal.Life(), [&signal, key] { signal.RemoveKey(key); }});
  }
  void RemoveAll() {
    for (Link& link : _links)
      if (!link.life.expired()) link.remove();
    _links.clear();
  }

 private:
  struct Link {
    std::weak_ptr<const void> life;
    std::function<void()> remove;
  };
  std::vector<Link> _links;
};
