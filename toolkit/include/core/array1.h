// A fixed array indexed from 1 that checks every index, so an out-of-range reach is a caught error.
#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "core/error.h"

namespace tk {

template <class T, int N>
class Array1 {
 public:
  T& operator[](int i) { return items_[Index(i)]; }
  const T& operator[](int i) const { return items_[Index(i)]; }
  static constexpr int Low() { return 1; }
  static constexpr int High() { return N; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  friend bool operator==(const Array1&, const Array1&) = default;

 private:
  static std::size_t Index(int i) {
    if (i < 1 || i > N)
      throw ERangeError("Range check error: index " + std::to_string(i) + " outside 1.." + std::to_string(N));
    return static_cast<std::size_t>(i - 1);
  }
  std::array<T, N> items_{};
};

}  // namespace tk
