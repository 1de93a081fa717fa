/*
 * Keeps a sound as a format, a length in frames and an opener that starts a new reader at a given
 * frame. Plain samples are wrapped in such an opener too, so Read treats both kinds alike. Readers
 * share the samples but keep their own place.
 */
#include "kiln/audio/sound_clip.h"

namespace kiln {
namespace {

constexpr int kLowestRate = 1'000;
constexpr int kHighestRate = 192'000;
constexpr double kLongestSeconds = 3600;

}  // namespace

SoundClip::SoundClip(SoundFormat format, std::vector<int16_t> samples)
    : SoundClip(format, samples.size() / std::max(format.channels, 1), nullptr) {
  // Drops an incomplete last frame: 7 stereo samples make 3 frames, so 6 are kept.
  samples.resize(frames_ * format.channels);
  open_ = [all = std::make_shared<std::vector<int16_t>>(std::move(samples)), format](size_t frame) {
    return [all, next = frame * format.channels](std::span<int16_t> into) mutable {
      const size_t count = std::min(into.size(), all->size() - next);
      std::copy_n(all->data() + next, count, into.data());
      next += count;
      return count;
    };
  };
}

SoundClip::SoundClip(SoundFormat format, size_t frames, Opener open)
    : format_(format), frames_(frames), open_(std::move(open)) {
  if (format.channels != 1 && format.channels != 2) throw Error("a sound cannot have {} channels", format.channels);
  if (format.rate < kLowestRate || format.rate > kHighestRate) throw Error("a sound cannot be {} Hz", format.rate);
  if (frames == 0 || Length() > kLongestSeconds) throw Error("a sound cannot last {} seconds", Length());
}

SampleReader SoundClip::Read(double seconds, bool loop) const {
  // Stops at the last frame, so a start beyond the end still gives a valid reader: 2.5 seconds
  // into 1000 frames at 1000 Hz is frame 999.
  SampleReader read = open_(std::min(static_cast<size_t>(std::max(seconds, 0.0) * format_.rate), frames_ - 1));
  if (!loop) return read;
  return [read, open = open_](std::span<int16_t> into) mutable {
    size_t filled = read(into);
    // A short clip may go round several times in one call: 100 samples fill 250 as 100, 100 and
    // 50. A new reader that gives nothing ends the loop, which would otherwise never finish.
    for (size_t more = 1; filled < into.size() && more > 0; filled += more) {
      read = open(0);
      more = read(into.subspan(filled));
    }
    return filled;
  };
}

void SoundClip::Describe(Class<SoundClip>& c) { c.Property("length", &SoundClip::Length); }

KILN_CLASS(SoundClip);

}  // namespace kiln
