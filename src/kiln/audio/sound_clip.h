#pragma once

#include "kiln/assets/asset.h"
#include "kiln/audio/sound_stream.h"

namespace kiln {

/// A ".wav" or ".ogg" file, mono or stereo. A long Ogg stays compressed, and is decoded as it plays.
class SoundClip : public Asset {
 public:
  /// Gives a reader that starts at a frame and holds whatever it needs.
  using Opener = std::function<SampleReader(size_t frame)>;

  /// Both throw for an empty or absurdly long sound, and for a format that cannot be played.
  SoundClip(SoundFormat format, std::vector<int16_t> samples);
  SoundClip(SoundFormat format, size_t frames, Opener open);

  SoundFormat Format() const { return format_; }

  /// In seconds.
  double Length() const { return static_cast<double>(frames_) / format_.rate; }

  /// Reads from `seconds` to the end, or round and round.
  SampleReader Read(double seconds, bool loop) const;

  static void Describe(Class<SoundClip>& c);

 private:
  SoundFormat format_;
  size_t frames_;
  Opener open_;
};

}  // namespace kiln
