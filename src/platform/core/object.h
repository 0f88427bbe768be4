#pragma once
// Base of everything that lives in a scene (game objects and components), with a
// generation-checked identity so that references can outlive their target safely.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

struct ObjectId {
  std::uint32_t index = 0;       ///< slot in the object registry; 0 = none
  std::uint32_t generation = 0;  ///< bumped when the slot's object is destroyed
  bool operator==(const ObjectId&) const = default;
  explicit operator bool() const { return index != 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return _id; }
  /// False from the moment Destroy was called on it (or its game object).
  bool IsAlive() const { return IsAlive(_id); }

  /// Inline, since every reference asks it each time it is followed.
  static bool IsAlive(ObjectId id) {
    if (id.index == 0 || id.index >= s_slotCount) return false;
    const Slot& s = s_slots[id.index];
    return s.alive && s.generation == id.generation;
  }
  /// Marks the object as gone for every reference; the memory is released later.
  static void MarkDead(ObjectId id);
  /// True while the object's memory still exists (alive or waiting for the end of the frame).
  static bool Exists(ObjectId id);
  /// Number of live registry slots (for leak checks in tests).
  static std::size_t LiveCount();

 private:
  friend struct ObjectRegistry;
  struct Slot {
    std::uint32_t generation = 1;
    bool alive = false;
  };
  // The registry's slots as IsAlive reads them, set by the registry whenever they move (no
  // slots before the first object and after the registry's end at exit).
  static inline const Slot* s_slots = nullptr;
  static inline std::size_t s_slotCount = 0;

  ObjectId _id;
};

/// A reference that may outlive its target. `operator bool` says whether the target still
/// exists; `Get()` returns it or nullptr. T may be an interface implemented by an Object.
template <class T>
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(T* p) { Set(p); }  // NOLINT: implicit from a pointer
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  ObjectRef(const ObjectRef<U>& o) : _id(o.RawId()), _ptr(o.RawPtr()) {}

  T* Get() const { return (_ptr && Object::IsAlive(_id)) ? _ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return _ptr == o._ptr && _id == o._id; }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { _id = {}; _ptr = nullptr; }

  ObjectId RawId() const { return _id; }
  T* RawPtr() const { return _ptr; }

 private:
  void Set(T* p) {
    _ptr = p;
    if (!p) { _id = {}; return; }
    const Object* o;
    if constexpr (std::is_base_of_v<Object, T>) o = p;
    else o = dynamic_cast<const Object*>(p);
    _id = o ? o->Id() : ObjectId{};
    if (!o) _ptr = nullptr;
  }
  ObjectId _id{};
  T* _ptr = nullptr;
};

}  // namespace Engine
