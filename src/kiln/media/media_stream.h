#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

#include "kiln/media/module/decoder.h"

namespace kiln {

/// A file or a device, decoded a little ahead on a worker for the main thread to take from as it plays. It starts to
/// open at once. Main thread only.
class MediaStream {
 public:
  enum class Status { kOpening, kOpen, kFailed };

  /// Throws an Error when the media module cannot be loaded; every other failure comes later, as kFailed. A stream that
  /// `loops` goes round for ever, its times running on across each lap.
  MediaStream(media::DecoderRequest request, bool loops);
  MediaStream(const MediaStream&) = delete;

  /// Asks the worker to stop, and does not wait for it.
  ~MediaStream();

  Status GetStatus() const;

  /// What the decoder found; all zero while it is opening.
  media::StreamFacts Facts() const;

  /// Why it failed; empty while it has not.
  std::string Failure() const;

  /// The latest picture that is due at `seconds`, if any has come since the last one taken. Those before it are
  /// passed over, as a slow frame must.
  std::optional<media::DecodedPicture> TakePicture(double seconds);

  /// Fills in as many whole frames of sound as it has, in order, and says how many samples that was.
  size_t ReadSound(std::span<int16_t> samples);

  /// Throws away the sound that should have played before `seconds`, when nobody listens.
  void DropSound(double seconds);

  /// Whether the decoder has reached the end, and every picture has been taken.
  bool IsDrained() const;

 private:
  struct Shared;

  static void Decode(std::shared_ptr<Shared> shared, media::OpenDecoderFunction open, media::DecoderRequest request,
                     std::stop_token stop);

  std::shared_ptr<Shared> shared_;
  std::stop_source stop_;
};

}  // namespace kiln
