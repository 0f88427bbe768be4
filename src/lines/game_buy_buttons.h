#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

/// The tag of a line's ground buy button; its name is also the button's store key.
enum class GameBuyButtons : std::int32_t {
  BicycleLine = 0,
  MotorcycleLine = 1,
  OldCarLine = 2,
};

inline std::string_view GameBuyButtonsName(GameBuyButtons tag) {
  switch (tag) {
    case GameBuyButtons::BicycleLine: return "BicycleLine";
    case GameBuyButtons::MotorcycleLine: return "MotorcycleLine";
    case GameBuyButtons::OldCarLine: return "OldCarLine";
  }
  return "BicycleLine";
}

namespace Engine::Json {
template <class E> struct EnumNames;
template <> struct EnumNames<GameBuyButtons> {
  static std::span<const std::string_view> Names() {
    static constexpr std::array<std::string_view, 3> names{"BicycleLine", "MotorcycleLine", "OldCarLine"};
    return names;
  }
};
}  // namespace Engine::Json
