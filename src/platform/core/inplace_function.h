/*
 * Hides a callable of a concrete type behind two plain function pointers: _invoke calls it, and
 * _manage copies, moves or destroys it inside _storage. The converting constructor sets both while
 * the concrete type is still known. From then on both are null, meaning empty, or both are set,
 * and copies, moves and Reset keep them in step.
 */
#pragma once
// A callable stored inline in a fixed buffer: never allocates, so per-frame code
// (tweens, waits, callbacks) can keep callables without touching the heap.
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

template <class Signature, std::size_t Capacity = 48>
class InplaceFunction;

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
 public:
  InplaceFunction() = default;
  InplaceFunction(std::nullptr_t) {}

  // Closed to InplaceFunction itself: a non-const lvalue would otherwise match this better than
  // the copy constructor and be wrapped inside a new one.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InplaceFunction>>>
  InplaceFunction(F&& f) {  // NOLINT: implicit like std::function
    using Fn = std::decay_t<F>;
    static_assert(sizeof(Fn) <= Capacity, "callable too large for InplaceFunction");
    static_assert(alignof(Fn) <= alignof(std::max_align_t), "callable over-aligned");
    new (&_storage) Fn(std::forward<F>(f));
    _invoke = [](void* s, Args... args) -> R { return (*static_cast<Fn*>(s))(std::forward<Args>(args)...); };
    _manage = [](void* dst, void* src, Op op) {
      switch (op) {
        case Op::Copy: new (dst) Fn(*static_cast<const Fn*>(src)); break;
        // A move also ends the source object, so MoveFrom just nulls the source's pointers;
        // calling Reset there would destroy it twice.
        case Op::Move: new (dst) Fn(std::move(*static_cast<Fn*>(src))); static_cast<Fn*>(src)->~Fn(); break;
        case Op::Destroy: static_cast<Fn*>(dst)->~Fn(); break;
      }
    };
  }

  InplaceFunction(const InplaceFunction& o) { CopyFrom(o); }
  InplaceFunction(InplaceFunction&& o) noexcept { MoveFrom(o); }
  InplaceFunction& operator=(const InplaceFunction& o) {
    // The old callable must go before the new one is built in the same buffer; the self check
    // keeps Reset from destroying the source.
    if (this != &o) { Reset(); CopyFrom(o); }
    return *this;
  }
  InplaceFunction& operator=(InplaceFunction&& o) noexcept {
    if (this != &o) { Reset(); MoveFrom(o); }
    return *this;
  }
  InplaceFunction& operator=(std::nullptr_t) { Reset(); return *this; }
  ~InplaceFunction() { Reset(); }

  explicit operator bool() const { return _invoke != nullptr; }
  // Needs a held callable: when empty, _invoke is null, so test operator bool first.
  R operator()(Args... args) const { return _invoke(const_cast<void*>(static_cast<const void*>(&_storage)), std::forward<Args>(args)...); }

  void Reset() {
    if (_manage) _manage(&_storage, nullptr, Op::Destroy);
    _invoke = nullptr;
    _manage = nullptr;
  }

 private:
  enum class Op { Copy, Move, Destroy };
  void CopyFrom(const InplaceFunction& o) {
    if (!o._invoke) return;
    o._manage(&_storage, const_cast<void*>(static_cast<const void*>(&o._storage)), Op::Copy);
    _invoke = o._invoke;
    _manage = o._manage;
  }
  void MoveFrom(InplaceFunction& o) {
    if (!o._invoke) return;
    o._manage(&_storage, &o._storage, Op::Move);
    _invoke = o._invoke;
    _manage = o._manage;
    o._invoke = nullptr;
    o._manage = nullptr;
  }

  alignas(std::max_align_t) unsigned char _storage[Capacity];
  R (*_invoke)(void*, Args...) = nullptr;
  void (*_manage)(void*, void*, Op) = nullptr;
};

}  // namespace Engine
