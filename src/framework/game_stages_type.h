#pragma once
// The stages of production. A low-layer type: bus records, the stage record, the line table
// and the stage service all speak of stages.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

/// The stages of production, one per kind of vehicle (stored as numbers).
enum class GameStagesType : std::int32_t {
  unknown = 0,
  bicycle = 1,
  motorcycle = 2,
  oldCar = 3,
};

namespace Engine::Json {
template <class E> struct EnumNames;
template <> struct EnumNames<GameStagesType> {
  static std::span<const std::string_view> Names() {
    static constexpr std::array<std::string_view, 4> names{"unknown", "bicycle", "motorcycle", "oldCar"};
    return names;
  }
};
}  // namespace Engine::Json
