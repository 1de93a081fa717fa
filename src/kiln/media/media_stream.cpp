/*
 * Decodes one file or device on a worker and keeps the results in queues that the main thread
 * empties as it plays. The worker and the stream each hold the same Shared block, whose mutex
 * guards what both sides change. Decode opens the decoder, publishes its facts, then fills the
 * queues until HasRoom says no; TakePicture, ReadSound and DropSound take from them and wake it.
 * Times run on across laps, so a reader can compare them with one clock that never goes back.
 */
#include "kiln/media/media_stream.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "kiln/media/media_module.h"
#include "kiln/system/error.h"
#include "kiln/system/worker.h"

namespace kiln {
namespace {

// Enough to ride out a slow frame, and no more: a picture of a large video is megabytes.
constexpr size_t kPicturesAhead = 6;
constexpr double kSoundSecondsAhead = 1.5;

}  // namespace

// What the worker and the stream share. Both own it, so it lives until the later of them lets go.
struct MediaStream::Shared {
  bool HasRoom() const {
    // Samples are counted per channel: 144000 of them at 48000 Hz in stereo are 1.5 seconds.
    const double secondsOfSound =
        facts.rate > 0 ? static_cast<double>(samples.size()) / (facts.rate * facts.channels) : 0;
    // Sound that nobody takes must not hold back the pictures.
    return pictures.size() < kPicturesAhead && (secondsOfSound < kSoundSecondsAhead || pictures.empty());
  }

  mutable std::mutex mutex;
  // The _any kind is needed because its wait takes a stop token, so a request to stop wakes a
  // worker that waits for room.
  std::condition_variable_any roomFreed;
  Status status = Status::kOpening;
  media::StreamFacts facts;
  std::string failure;
  std::deque<media::DecodedPicture> pictures;
  std::deque<int16_t> samples;
  double soundSeconds = 0;  ///< Of the first of `samples`.
  // Set before the worker starts and not changed after, which is why Decode reads it without the
  // lock.
  bool loops;
  bool hasEnded = false;
};

MediaStream::MediaStream(media::DecoderRequest request, bool loops) : shared_(std::make_shared<Shared>()) {
  shared_->loops = loops;
  // Looked up here and not on the worker, so that a module that cannot be loaded throws to whoever
  // makes the stream.
  const media::OpenDecoderFunction open = media::DecoderOpener();
  // The worker gets its own hold on the shared block and never sees `this`, so the stream may be
  // destroyed while it still decodes.
  stop_ = StartWorker([shared = shared_, open, request = std::move(request)](std::stop_token stop) {
    Decode(shared, open, request, std::move(stop));
  });
}

MediaStream::~MediaStream() { stop_.request_stop(); }

void MediaStream::Decode(std::shared_ptr<Shared> shared, media::OpenDecoderFunction open, media::DecoderRequest request,
                         std::stop_token stop) {
  // Takes the mutex itself, so it must be called without it; both calls below come before the lock
  // of the loop.
  const auto fail = [&](const std::exception& failure) {
    std::scoped_lock lock(shared->mutex);
    shared->status = Status::kFailed;
    shared->failure = failure.what();
  };
  std::unique_ptr<media::Decoder> decoder;
  try {
    decoder = media::OpenDecoder(open, request);
  } catch (const std::exception& failure) {
    return fail(failure);
  }
  const media::StreamFacts facts = decoder->Facts();
  {
    // Facts and status change under one lock, so whoever sees kOpen finds the facts filled in.
    std::scoped_lock lock(shared->mutex);
    shared->facts = facts;
    shared->status = Status::kOpen;
  }

  std::vector<media::DecodedPicture> pictures;
  std::vector<media::DecodedSound> sounds;
  double lapStart = 0;
  double latest = 0;
  bool isLapEmpty = true;
  while (!stop.stop_requested()) {
    pictures.clear();
    sounds.clear();
    try {
      if (!decoder->Decode(pictures, sounds)) {
        // A lap that gave nothing would go round for ever.
        if (!shared->loops || isLapEmpty) break;
        // The next lap starts where this one ends: with a duration of 10 and a last picture at
        // 10.04, at 10.04. With an unknown duration of 0, the last picture alone decides, and
        // times still do not run backwards.
        lapStart = std::max(lapStart + facts.duration, latest);
        isLapEmpty = true;
        decoder->Rewind();
        continue;
      }
    } catch (const std::exception& failure) {
      return fail(Error("{}: {}", request.url, failure.what()));
    }
    isLapEmpty = false;
    std::unique_lock lock(shared->mutex);
    for (media::DecodedPicture& picture : pictures) {
      picture.seconds += lapStart;
      latest = std::max(latest, picture.seconds);
      shared->pictures.push_back(std::move(picture));
    }
    for (const media::DecodedSound& sound : sounds) {
      // Only the first of the waiting samples has a time; those after it are taken to follow
      // without a gap.
      if (shared->samples.empty()) shared->soundSeconds = sound.seconds + lapStart;
      shared->samples.insert(shared->samples.end(), sound.samples.begin(), sound.samples.end());
    }
    // Lets go of the mutex while it waits. A request to stop ends the wait too, and the loop's
    // condition then leaves.
    shared->roomFreed.wait(lock, stop, [&] { return shared->HasRoom(); });
  }
  std::scoped_lock lock(shared->mutex);
  shared->hasEnded = true;
}

MediaStream::Status MediaStream::GetStatus() const {
  std::scoped_lock lock(shared_->mutex);
  return shared_->status;
}

media::StreamFacts MediaStream::Facts() const {
  std::scoped_lock lock(shared_->mutex);
  return shared_->facts;
}

std::string MediaStream::Failure() const {
  std::scoped_lock lock(shared_->mutex);
  return shared_->failure;
}

std::optional<media::DecodedPicture> MediaStream::TakePicture(double seconds) {
  std::optional<media::DecodedPicture> due;
  {
    std::scoped_lock lock(shared_->mutex);
    auto& pictures = shared_->pictures;
    // With pictures at 0.00, 0.04 and 0.08, asking for 0.05 drops the first, returns the second
    // and keeps the third.
    while (!pictures.empty() && pictures.front().seconds <= seconds) {
      due = std::move(pictures.front());
      pictures.pop_front();
    }
  }
  // Told after the lock is released, so the woken worker need not wait for it.
  if (due) shared_->roomFreed.notify_all();
  return due;
}

size_t MediaStream::ReadSound(std::span<int16_t> samples) {
  size_t count = 0;
  {
    std::scoped_lock lock(shared_->mutex);
    const int channels = std::max(shared_->facts.channels, 1);
    // Rounded down to whole frames: room for 5 samples in stereo takes 4, or left and right would
    // change places from then on.
    count = std::min(samples.size(), shared_->samples.size()) / channels * channels;
    std::copy_n(shared_->samples.begin(), count, samples.begin());
    shared_->samples.erase(shared_->samples.begin(), shared_->samples.begin() + static_cast<ptrdiff_t>(count));
    if (shared_->facts.rate > 0) shared_->soundSeconds += static_cast<double>(count) / channels / shared_->facts.rate;
  }
  if (count > 0) shared_->roomFreed.notify_all();
  return count;
}

void MediaStream::DropSound(double seconds) {
  size_t count = 0;
  {
    std::scoped_lock lock(shared_->mutex);
    const media::StreamFacts& facts = shared_->facts;
    if (facts.rate <= 0 || seconds <= shared_->soundSeconds) return;
    const auto frames = static_cast<size_t>((seconds - shared_->soundSeconds) * facts.rate);
    count = std::min(frames * facts.channels, shared_->samples.size());
    shared_->samples.erase(shared_->samples.begin(), shared_->samples.begin() + static_cast<ptrdiff_t>(count));
    // An emptied queue counts as having reached `seconds`; the next sound to arrive sets its own
    // time.
    shared_->soundSeconds = shared_->samples.empty()
                                ? seconds
                                : shared_->soundSeconds + static_cast<double>(count) / facts.channels / facts.rate;
  }
  if (count > 0) shared_->roomFreed.notify_all();
}

bool MediaStream::IsDrained() const {
  std::scoped_lock lock(shared_->mutex);
  // A failure counts as drained even with pictures left. Waiting samples are not looked at.
  return shared_->status == Status::kFailed || (shared_->hasEnded && shared_->pictures.empty());
}

}  // namespace kiln
