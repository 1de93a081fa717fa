#pragma once

#include "kiln/assets/asset.h"
#include "kiln/tween/curve.h"

namespace kiln {

/// Drives one property of the player's object, or of one under it.
struct ClipTrack {
  std::string object;                    ///< "Child/Path" from the player; empty for its own.
  const ClassInfo* component = nullptr;  ///< None for the object itself.
  std::string property;                  ///< See AnimatedProperty.
  std::vector<Curve> curves;             ///< One for each of its numbers; the last stands for those left.

  static void Describe(Class<ClipTrack>& c);
};

/// A message that the player's object is sent as the clip passes `time`.
struct ClipEvent {
  float time = 0;
  std::string method;
  Value argument;

  static void Describe(Class<ClipEvent>& c);
};

/// A keyframed animation, written as a ".asset" file and played by a ClipPlayer.
class MotionClip : public Asset {
 public:
  /// Up to its last key or event.
  float Length() const;

  static void Describe(Class<MotionClip>& c);

  bool loop = false;
  std::vector<ClipTrack> tracks;
  std::vector<ClipEvent> events;
};

}  // namespace kiln
