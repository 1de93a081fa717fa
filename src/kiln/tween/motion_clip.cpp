/*
 * Works out how long a clip lasts and describes clips, tracks and events to the reflection system
 * for saving.
 */
#include "kiln/tween/motion_clip.h"

namespace kiln {

// Walks through all events and curves on each call; ClipPlayer keeps the result from when it binds
// the clip. Keys up to 2 and an event at 2.5 give 2.5, and an empty clip gives 0.
float MotionClip::Length() const {
  float length = 0;
  for (const ClipEvent& event : events) length = std::max(length, event.time);
  for (const ClipTrack& track : tracks) {
    for (const Curve& curve : track.curves) length = std::max(length, curve.EndTime());
  }
  return length;
}

void ClipTrack::Describe(Class<ClipTrack>& c) {
  c.Field("object", &ClipTrack::object, kSaved)
      .Field("component", &ClipTrack::component, kSaved)
      .Field("property", &ClipTrack::property, kSaved)
      .Field("curves", &ClipTrack::curves, kSaved);
}

void ClipEvent::Describe(Class<ClipEvent>& c) {
  c.Field("time", &ClipEvent::time, kSaved)
      .Field("method", &ClipEvent::method, kSaved)
      .Field("argument", &ClipEvent::argument, kSaved);
}

void MotionClip::Describe(Class<MotionClip>& c) {
  c.Field("loop", &MotionClip::loop, kSaved | kScript)
      .Field("tracks", &MotionClip::tracks, kSaved)
      .Field("events", &MotionClip::events, kSaved)
      .Property("length", &MotionClip::Length);
}

KILN_CLASS(ClipTrack);
KILN_CLASS(ClipEvent);
KILN_CLASS(MotionClip);

}  // namespace kiln
