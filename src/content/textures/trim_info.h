#pragma once

#include "kiln/math/math.h"
#include "kiln/reflect/class.h"

namespace plumwick {

/// How a sheet's picture was cut out of a larger one.
struct TrimInfo {
  /// How far the trimmed picture's centre lies from the untrimmed picture's centre.
  kiln::Vector2 GetCenterOffset() const;

  static void Describe(kiln::Class<TrimInfo>& c);

  int originWidth = 0;
  int originHeight = 0;
  kiln::Rect trimRect;
};

}  // namespace plumwick
