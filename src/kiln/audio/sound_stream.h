#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace kiln {

struct SoundFormat {
  int channels = 0;  ///< 1 or 2.
  int rate = 0;      ///< Frames a second.
};

/// Fills in as many whole frames as it has at hand, and says how many samples that was.
using SampleReader = std::function<size_t(std::span<int16_t> samples)>;

/// Samples on their way to the device, read far enough ahead to ride out a slow frame. Destroying it cuts the sound.
class SoundStream {
 public:
  /// Null when there is no device, or the device can play no more sounds at once.
  static std::unique_ptr<SoundStream> Open(SoundFormat format, SampleReader read);

  SoundStream(const SoundStream&) = delete;
  ~SoundStream();

  /// Reads more, and plays or pauses. Call it once a frame, and after a change.
  void Update(float gain, bool isPaused);

  /// Whether the last Update found nothing left to play.
  bool IsDry() const { return idle_.size() == buffers_.size(); }

 private:
  SoundStream(unsigned source, SoundFormat format, SampleReader read);

  void Refill();

  unsigned source_;
  SoundFormat format_;
  SampleReader read_;
  std::array<unsigned, 4> buffers_{};
  std::vector<unsigned> idle_;
  std::vector<int16_t> samples_;
};

}  // namespace kiln
