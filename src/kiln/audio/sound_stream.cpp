/*
 * Feeds one OpenAL source from a SampleReader through four buffers. Each Update takes back the
 * buffers that were played, refills them and starts or pauses the source. A buffer is either
 * queued on the source or listed in idle_, so the stream is dry when idle_ holds all four.
 */
#include "kiln/audio/sound_stream.h"

#include <AL/al.h>

#include "kiln/audio/mixer.h"
#include "kiln/system/service.h"

namespace kiln {
namespace {

// Four buffers of half a second keep up to two seconds ahead. At 44100 Hz in stereo each holds
// 22050 frames, or 44100 samples.
constexpr int kBuffersPerSecond = 2;

int Ask(ALuint source, ALenum question) {
  ALint answer = 0;
  alGetSourcei(source, question, &answer);
  return answer;
}

}  // namespace

std::unique_ptr<SoundStream> SoundStream::Open(SoundFormat format, SampleReader read) {
  if (!Service<Mixer>().Open()) return nullptr;
  ALuint source = 0;
  alGenSources(1, &source);
  return std::unique_ptr<SoundStream>(source ? new SoundStream(source, format, std::move(read)) : nullptr);
}

SoundStream::SoundStream(unsigned source, SoundFormat format, SampleReader read)
    : source_(source),
      format_(format),
      read_(std::move(read)),
      samples_(format.rate / kBuffersPerSecond * format.channels) {
  alGenBuffers(buffers_.size(), buffers_.data());
  idle_.assign(buffers_.begin(), buffers_.end());
}

SoundStream::~SoundStream() {
  // Without the mixer its context is gone as well, and these calls would have nothing to act on.
  if (!FindService<Mixer>()) return;
  // The source goes first, since a buffer still queued on one cannot be deleted.
  alDeleteSources(1, &source_);
  alDeleteBuffers(buffers_.size(), buffers_.data());
}

void SoundStream::Update(float gain, bool isPaused) {
  // Asked before refilling: a source that ran dry later would play its spent buffers again.
  const bool isPlaying = Ask(source_, AL_SOURCE_STATE) == AL_PLAYING;
  Refill();
  alSourcef(source_, AL_GAIN, gain);
  if (isPaused && isPlaying) alSourcePause(source_);
  if (!isPaused && !isPlaying && !IsDry()) alSourcePlay(source_);
}

void SoundStream::Refill() {
  for (int spent = Ask(source_, AL_BUFFERS_PROCESSED); spent > 0; --spent) {
    alSourceUnqueueBuffers(source_, 1, &idle_.emplace_back());
  }
  // A buffer leaves idle_ only once it is queued. When the reader gives 0 it stays there, which is
  // how IsDry comes true.
  for (size_t count; !idle_.empty() && (count = read_(samples_)) > 0; idle_.pop_back()) {
    alBufferData(idle_.back(), format_.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples_.data(),
                 count * sizeof(int16_t), format_.rate);
    alSourceQueueBuffers(source_, 1, &idle_.back());
  }
}

}  // namespace kiln
