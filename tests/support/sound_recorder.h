#pragma once

#include <string>
#include <vector>

#include "kiln/object/engine.h"

namespace test {

/// What the app played over some frames, left and right averaged.
struct Recording {
  /// The amplitude of the tone of that pitch: 1 for a stereo Tone at full volume.
  float Level(float hertz) const;
  bool IsSilent() const;

  std::vector<float> samples;
};

/// Listens to the app's mixed sound. Make it before anything plays, and again after a restart.
class SoundRecorder {
 public:
  explicit SoundRecorder(kiln::Engine& engine);

  /// Steps through that much time. The first frame, in which a change of volume fades in, is left out.
  Recording Record(double seconds = 0.2);

 private:
  kiln::Engine& engine_;
};

/// A stereo WAV file of a sine wave.
std::string Tone(float hertz, float seconds);

}  // namespace test
