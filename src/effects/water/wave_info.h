#pragma once

#include "kiln/math/math.h"
#include "kiln/reflect/class.h"

namespace plumwick {

/// One ripple: a damped sine wave spreading from a point of a fluid's surface.
struct PMWaveInfo {
  /// How far the surface at local (x, z) = `point` stands above or below rest because of this ripple.
  float DepthAt(const kiln::Vector2& point) const;

  /// Whether it has faded for good: never for a negative Duration.
  bool IsOver() const { return Duration >= 0 && Time > Duration && Time - Duration >= DestoryDelay; }

  static void Describe(kiln::Class<PMWaveInfo>& c);

  float Time = 0;
  float MoveSpeed = 5;
  float MaxRange = 1;
  float Frequency = 3;

  /// Seconds of full strength; negative for a ripple that never fades.
  float Duration = 1;
  float Damping = 0.1f;
  float DestoryDamping = 0.5f;
  float DestoryDelay = 6;
  kiln::Vector2 Position{0};
};

}  // namespace plumwick
