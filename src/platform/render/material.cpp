/*
 * Keeps named materials in one map shared by the whole program, filled with a fixed set on first
 * use. Lookups hand out copies made under the library's mutex, so changing a result leaves the
 * stored entry alone until it is registered again.
 */
#include "platform/render/material.h"

#include <map>
#include <mutex>

namespace Engine::Materials {
namespace {
struct Library {
  std::mutex mutex;
  std::map<std::string, Material> byName;
  Library() {
    // The shared looks of the toy factory: soft flat colours.
    for (const Material& m : {
             // Values follow the field order of Material: Glass has alpha 0.55 and emission 0.15,
             // is lit and is transparent. Fields left out keep their defaults.
             Material{"Default", {1, 1, 1, 1}},
             Material{"Paint", {1, 1, 1, 1}},
             Material{"Metal", {0.72f, 0.75f, 0.80f, 1}},
             Material{"DarkMetal", {0.32f, 0.34f, 0.40f, 1}},
             Material{"Rubber", {0.16f, 0.16f, 0.19f, 1}},
             Material{"Glass", {0.70f, 0.90f, 1.0f, 0.55f}, 0.15f, false, true},
             Material{"Skin", {0.98f, 0.80f, 0.66f, 1}},
             Material{"Floor", {0.86f, 0.85f, 0.82f, 1}},
             Material{"Belt", {0.26f, 0.27f, 0.31f, 1}},
             Material{"Money", {0.35f, 0.78f, 0.38f, 1}},
             Material{"Glow", {1, 1, 1, 1}, 1.0f, true},
         })
      byName[m.name] = m;
  }
};
Library& Lib() {
  static Library lib;
  return lib;
}
}  // namespace

Material Get(const std::string& name) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mutex);
  auto it = lib.byName.find(name);
  if (it != lib.byName.end()) return it->second;
  // The fallback is not stored, so Has still answers false for this name afterwards.
  Material m;
  m.name = name;
  return m;
}

bool Has(const std::string& name) {
  std::lock_guard<std::mutex> lock(Lib().mutex);
  return Lib().byName.count(name) != 0;
}

void Register(const Material& material) {
  std::lock_guard<std::mutex> lock(Lib().mutex);
  Lib().byName[material.name] = material;
}

}  // namespace Engine::Materials
