#pragma once
// Keys the game and its widgets care about; the input facility maps SDL key codes to them.
namespace Engine {

enum class Key {
  Unknown,
  Left, Right, Up, Down,
  W, A, S, D,
  Backspace, Delete, Enter, Escape, Home, End, Tab,
  F1,  ///< opens the developer panel
  Count
};

}  // namespace Engine
