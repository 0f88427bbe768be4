/*
 * Sets up the world shared by the UI tests and gives them short ways to add widgets, click, step a
 * frame and compare rectangles. Input goes straight to the UI system, while Frame steps the whole
 * world.
 */
#pragma once
// A world with a UI system at a given screen size and one canvas to build widgets on.
#include <string>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace UiTest {

struct Screen {
  // Must stay the first member: ui is bound to a module inside it, and the constructor creates
  // objects that need it.
  Engine::World world;
  Engine::UiSystem& ui = world.Module<Engine::UiSystem>();
  Engine::Canvas* canvas = nullptr;

  explicit Screen(int w = 540, int h = 960) {
    ui.SetScreenSize(w, h);
    canvas = Engine::GameObject::Create("Canvas")->AddComponent<Engine::Canvas>();
  }
  template <class T> T* Add(const std::string& name, Engine::Transform* parent = nullptr) {
    auto* go = Engine::GameObject::Create(name, parent ? parent : &canvas->GetTransform());
    return go->AddComponent<T>();
  }
  void Click(glm::vec2 px) {
    // Both events come without a frame between them, so a test of the held state has to call
    // PointerDown and PointerUp itself.
    ui.PointerDown(px);
    ui.PointerUp(px);
  }
  void Frame() { world.Step(1.0 / 60.0); }
};

inline void ExpectRect(const Engine::Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.w, w, 0.01f);
  EXPECT_NEAR(r.h, h, 0.01f);
}

}  // namespace UiTest
