/*
 * Computes the height that one ripple gives a point, from the ripple's age and the point's
 * distance to its centre, and registers the ripple's fields for saving and scripts.
 */
#include "effects/water/wave_info.h"

namespace plumwick {

using namespace kiln;

float PMWaveInfo::DepthAt(const Vector2& point) const {
  const float r = glm::length(point - Position);
  // A front that does not move has reached only the centre.
  const float sincePassed = MoveSpeed != 0 ? std::max(Time - r / MoveSpeed, 0.0f) : (r == 0 ? Time : 0.0f);
  float amplitude = MaxRange;
  // Past Duration the strength falls evenly: with the default settings, a point the front passed 2
  // seconds ago has 1 - (2 - 1) * 0.5 = 0.5 left before distance damping.
  if (Duration >= 0 && sincePassed > Duration) amplitude -= (sincePassed - Duration) * DestoryDamping;
  // Until the front arrives sincePassed is 0, so the sine keeps the point at rest.
  const float depth = std::max(0.0f, amplitude - r * Damping) * std::sin(sincePassed * Frequency);
  // Heights of several ripples are added up, so one result that is no number would spoil the whole
  // sum.
  return std::isfinite(depth) ? depth : 0;
}

void PMWaveInfo::Describe(Class<PMWaveInfo>& c) {
  c.Constructor<>()
      .Field("Time", &PMWaveInfo::Time, kSaved | kScript)
      .Field("MoveSpeed", &PMWaveInfo::MoveSpeed, kSaved | kScript)
      .Field("MaxRange", &PMWaveInfo::MaxRange, kSaved | kScript)
      .Field("Frequency", &PMWaveInfo::Frequency, kSaved | kScript)
      .Field("Duration", &PMWaveInfo::Duration, kSaved | kScript)
      .Field("Damping", &PMWaveInfo::Damping, kSaved | kScript)
      .Field("DestoryDamping", &PMWaveInfo::DestoryDamping, kSaved | kScript)
      .Field("DestoryDelay", &PMWaveInfo::DestoryDelay, kSaved | kScript)
      .Field("Position", &PMWaveInfo::Position, kSaved | kScript);
}

KILN_CLASS(PMWaveInfo);

}  // namespace plumwick
