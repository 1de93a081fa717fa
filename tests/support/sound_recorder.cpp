/*
 * Steps the engine and collects its loopback mix as mono samples, makes test tones, and measures
 * pitches in a recording. Tone and Level share kToneAmplitude, so a tone played unchanged measures
 * about 1.
 */
#include "support/sound_recorder.h"

#include <complex>

#include "kiln/audio/sound.h"
#include "kiln/math/math.h"

namespace test {
namespace {

constexpr int kRate = kiln::Sound::kLoopbackRate;

/// Low enough for several tones to be mixed without the limiter stepping in.
constexpr float kToneAmplitude = 0.25f;
constexpr float kInaudible = 1e-4f;

double PhaseAt(size_t frame, float hertz) { return 2.0 * kiln::kPi * hertz * frame / kRate; }

template <class T>
std::string BytesOf(T number) {
  return {reinterpret_cast<const char*>(&number), sizeof number};
}

std::string Chunk(const char* name, const std::string& content) {
  return name + BytesOf<uint32_t>(content.size()) + content;
}

}  // namespace

float Recording::Level(float hertz) const {
  // One term of a Fourier transform: a sine of amplitude 0.25 over n samples sums to about 0.25 *
  // n / 2, whatever its phase, and 2 / n / 0.25 makes that 1. There must be samples, as their
  // count divides.
  std::complex<double> sum;
  for (size_t i = 0; i < samples.size(); ++i) sum += double{samples[i]} * std::polar(1.0, PhaseAt(i, hertz));
  return 2 * std::abs(sum) / samples.size() / kToneAmplitude;
}

bool Recording::IsSilent() const {
  return std::ranges::all_of(samples, [](float sample) { return std::abs(sample) < kInaudible; });
}

SoundRecorder::SoundRecorder(kiln::Engine& engine) : engine_(engine) { kiln::Sound::UseLoopback(); }

Recording SoundRecorder::Record(double seconds) {
  Recording recording;
  for (int frame = 0; frame < std::lround(seconds / kiln::Engine::kFixedFrame); ++frame) {
    const std::vector<float> mix = kiln::Sound::ReadLoopback(std::lround(kRate * kiln::Engine::kFixedFrame));
    // Left and right alternate in mix. The first frame is read too, so that its sound does not
    // turn up in the second.
    for (size_t i = 0; frame > 0 && i < mix.size(); i += 2) recording.samples.push_back((mix[i] + mix[i + 1]) / 2);
    engine_.Step();
  }
  return recording;
}

std::string Tone(float hertz, float seconds) {
  std::string data;
  for (int i = 0; i < std::lround(seconds * kRate); ++i) {
    const std::string sample = BytesOf<int16_t>(std::sin(PhaseAt(i, hertz)) * kToneAmplitude * INT16_MAX);
    data += sample + sample;
  }
  // In WAV's order: PCM, channels, rate, bytes per second, bytes per frame, bits per sample.
  const std::string format = BytesOf<uint16_t>(1) + BytesOf<uint16_t>(2) + BytesOf(kRate) + BytesOf(kRate * 4) +
                             BytesOf<uint16_t>(4) + BytesOf<uint16_t>(16);
  return Chunk("RIFF", "WAVE" + Chunk("fmt ", format) + Chunk("data", data));
}

}  // namespace test
