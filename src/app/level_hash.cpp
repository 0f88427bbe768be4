/*
 * Folds a world's state into one 64-bit FNV-1a hash. LevelHash sends the frame count, object
 * trees, spawner pools and random state through one Hasher, so the order and byte width of each
 * value are part of the result: changing either changes the hashes.
 */
#include "app/level_hash.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "arcade/items_spawner.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/random.h"

namespace App {
namespace {
struct Hasher {
  std::uint64_t h = kLevelHashStart;
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Xor comes before the multiply, as FNV-1a requires; unsigned overflow wraps by definition.
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  // Hashes raw bytes, so T must have no padding; 0.0 and -0.0 differ.
  template <class T> void Value(const T& v) { Bytes(&v, sizeof v); }
  void Text(const std::string& s) {
    // The length goes first so that "ab", "c" and "a", "bc" hash differently.
    Value(s.size());
    Bytes(s.data(), s.size());
  }
};

void HashTree(Hasher& h, const Engine::GameObject* o) {
  const Engine::Transform& t = o->GetTransform();
  h.Text(o->Name());
  h.Value(o->ActiveSelf());
  const glm::vec3 p = t.Position();
  const glm::quat q = t.Rotation();
  h.Value(p.x), h.Value(p.y), h.Value(p.z);
  h.Value(q.w), h.Value(q.x), h.Value(q.y), h.Value(q.z);
  h.Value(t.ChildCount());
  for (int i = 0; i < t.ChildCount(); ++i) HashTree(h, t.GetChild(i)->GetGameObject());
}
}  // namespace

std::uint64_t LevelHash(Engine::World& world, std::uint64_t into) {
  Hasher h{into};
  h.Value(world.FrameCount());
  std::vector<Engine::GameObject*> roots;
  world.CollectRoots(roots);
  h.Value(roots.size());
  for (const Engine::GameObject* r : roots) HashTree(h, r);
  std::vector<IdleArcadeFramework::ItemsSpawner*> spawners;
  world.FindObjectsOfType(spawners, true);
  h.Value(spawners.size());
  for (const auto* s : spawners) {
    h.Value(s->_itemsPool.MadeCount());
    h.Value(s->_itemsPool.Idle().size());
  }
  const std::array<std::uint32_t, 4> random = Engine::Random::Global().State();
  h.Bytes(random.data(), sizeof random);
  return h.h;
}

std::string LevelHashText(std::uint64_t hash) {
  // The text needs 19 bytes: "0x", sixteen digits and the terminator.
  char b[24];
  std::snprintf(b, sizeof b, "0x%016" PRIx64, hash);
  return b;
}

}  // namespace App
