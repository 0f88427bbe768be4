#include "platform/core/object.h"

namespace Engine {
namespace {
struct Slot {
  std::uint32_t generation = 1;
  bool alive = false;
};
struct Registry {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is "none"
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
};
Registry& Reg() {
  static Registry r;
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
    ++s.generation;
    r.free.push_back(_id.index);
    --r.live;
  }
}

bool Object::IsAlive(ObjectId id) {
  if (id.index == 0) return false;
  auto& r = Reg();
  if (id.index >= r.slots.size()) return false;
  const Slot& s = r.slots[id.index];
  return s.alive && s.generation == id.generation;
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
