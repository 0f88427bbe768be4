/*
 * Gives each Object a slot index and generation when constructed and takes the slot back when
 * destroyed, reusing freed slots before growing the table.
 */
#include "platform/core/object.h"

namespace Engine {

struct ObjectRegistry {
  std::vector<Object::Slot> slots = std::vector<Object::Slot>(1);  // slot 0 is "none"
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
  ObjectRegistry() { Publish(); }
  ~ObjectRegistry() {
    Object::s_slots = nullptr;
    Object::s_slotCount = 0;
  }
  void Publish() {
    Object::s_slots = slots.data();
    Object::s_slotCount = slots.size();
  }
};

namespace {
ObjectRegistry& Reg() {
  static ObjectRegistry r;
  return r;
}
}  // namespace

Object::Object() {
  auto& r = Reg();
  std::uint32_t idx;
  if (!r.free.empty()) {
    idx = r.free.back();
    r.free.pop_back();
  } else {
    idx = static_cast<std::uint32_t>(r.slots.size());
    r.slots.push_back({});
    // Growing may have moved the slots, and IsAlive reads them through the published pointer and
    // count.
    r.Publish();
  }
  r.slots[idx].alive = true;
  _id = {idx, r.slots[idx].generation};
  ++r.live;
}

Object::~Object() {
  auto& r = Reg();
  auto& s = r.slots[_id.index];
  if (s.generation == _id.generation) {
    s.alive = false;
    // An object {5, 1} leaves slot 5 at generation 2, so the next owner is {5, 2} and old
    // references to {5, 1} no longer match.
    ++s.generation;
    r.free.push_back(_id.index);
    --r.live;
  }
}

void Object::MarkDead(ObjectId id) {
  auto& r = Reg();
  if (id.index == 0 || id.index >= r.slots.size()) return;
  Slot& s = r.slots[id.index];
  if (s.generation == id.generation) s.alive = false;
}

bool Object::Exists(ObjectId id) {
  auto& r = Reg();
  if (id.index == 0 || id.index >= r.slots.size()) return false;
  return r.slots[id.index].generation == id.generation;
}

std::size_t Object::LiveCount() { return Reg().live; }

}  // namespace Engine
