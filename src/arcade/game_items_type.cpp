/*
 * Maps each item kind to fixed text for summaries, with no table or state.
 */
#include "arcade/game_items_type.h"

namespace IdleArcadeFramework {

std::string_view GameItemsTypeName(GameItemsType type) {
  switch (type) {
    case GameItemsType::PaintBicycle: return "PaintBicycle";
    case GameItemsType::WheelBicycle: return "WheelBicycle";
    case GameItemsType::PaintMotorcycle: return "PaintMotorcycle";
    case GameItemsType::WheelMotorcycle: return "WheelMotorcycle";
    case GameItemsType::GlassMotorcycle: return "GlassMotorcycle";
    case GameItemsType::ClientMoney: return "ClientMoney";
    case GameItemsType::DoorsOldCar: return "DoorsOldCar";
    case GameItemsType::PaintOldCar: return "PaintOldCar";
    case GameItemsType::WheelOldCar: return "WheelOldCar";
    case GameItemsType::GlassOldCar: return "GlassOldCar";
    case GameItemsType::FixTools: return "FixTools";
  }
  // The switch has no default, so a compiler can warn when a new kind lacks a case. A number
  // outside the list, such as 11 cast to the enum, ends up here.
  return "unknown";
}

}  // namespace IdleArcadeFramework
