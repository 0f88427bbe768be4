#pragma once
#include <cstdint>
#include <string_view>

namespace IdleArcadeFramework {

/// The kind of an item. Kinds are only compared for equality; the numbers are stored values.
enum class GameItemsType : std::int32_t {
  PaintBicycle = 0,
  WheelBicycle = 1,
  PaintMotorcycle = 2,
  WheelMotorcycle = 3,
  GlassMotorcycle = 4,
  ClientMoney = 5,
  DoorsOldCar = 6,
  PaintOldCar = 7,
  WheelOldCar = 8,
  GlassOldCar = 9,
  FixTools = 10,
};

/// The kind's name as written in summaries ("FixTools"); "unknown" for a value outside the list.
std::string_view GameItemsTypeName(GameItemsType type);

}  // namespace IdleArcadeFramework
