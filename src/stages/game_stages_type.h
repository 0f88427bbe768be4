#pragma once
#include <cstdint>

/// The stages of production, one per kind of vehicle (stored as numbers).
enum class GameStagesType : std::int32_t {
  unknown = 0,
  bicycle = 1,
  motorcycle = 2,
  oldCar = 3,
};
