#pragma once
// The designers' numbers of the hired helpers, one entry per line (keyed by the line's asset
// name: "Bicycle", "Motorcycle", "OldCar"), from Settings/HelpersSettings.json.
#include <map>
#include <string>

struct HelperSettings {
  std::string Name;           ///< the helper's identity in the player record [Limit: not empty, unique]
  int Price = 0;              ///< coins for a hire [Limit: 0..1000000]
  float HireDuration = 180;   ///< game seconds a hire lasts [Limit: 10..3600]
  float Capacity = 4;         ///< parts it carries at once [Limit: 1..100]
  float LoadTime = 1;         ///< seconds it stands at a stock [Limit: 0..60]
  float UnloadTime = 1;       ///< seconds it stands at a bunker [Limit: 0..60]
  float Speed = 4;            ///< walking speed, m/s [Limit: 0.5..20]
  template <class V> void VisitFields(V& v) {
    v("Name", Name);
    v("Price", Price);
    v("HireDuration", HireDuration);
    v("Capacity", Capacity);
    v("LoadTime", LoadTime);
    v("UnloadTime", UnloadTime);
    v("Speed", Speed);
  }
};

struct HelpersSettings {
  std::map<std::string, HelperSettings> Lines;  ///< by the line's asset name
  const HelperSettings* ForLine(const std::string& assetName) const {
    auto it = Lines.find(assetName);
    return it == Lines.end() ? nullptr : &it->second;
  }
  template <class V> void VisitFields(V& v) { v("Lines", Lines); }
};
