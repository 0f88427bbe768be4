#pragma once
// Fluent helper: applies a setter to an object and returns the object, so that several
// settings can be chained on a newly made object.
#include <utility>

namespace GameFramework::Extentions {

template <class T, class F>
T& With(T& object, F&& setter) {
  std::forward<F>(setter)(object);
  return object;
}
template <class T, class F>
T* With(T* object, F&& setter) {
  std::forward<F>(setter)(object);
  return object;
}

}  // namespace GameFramework::Extentions
