#pragma once

#include <utility>

/// Small helpers of the pack code.
namespace plumwick::Utility {

/// Exchanges the values of two variables of the same type.
template <class T>
void Swap(T& a, T& b) {
  using std::swap;
  swap(a, b);
}

}  // namespace plumwick::Utility
