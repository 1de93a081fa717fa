/*
 * Owns one OpenAL device and its context: either the real device, opened on first demand, or a
 * loopback whose mix is read back as floats. Both pass through Adopt, which makes the context
 * current. The volume and the count of listeners are kept here and pushed as the listener's gain
 * whenever they change.
 */
#include "kiln/audio/mixer.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include <utility>

#include "kiln/audio/sound.h"
#include "kiln/math/math.h"
#include "kiln/object/engine.h"
#include "kiln/system/error.h"
#include "kiln/system/log.h"
#include "kiln/system/service.h"

namespace kiln {

Mixer::~Mixer() {
  if (!device_) return;
  // OpenAL wants this order: a current context cannot be destroyed, nor a device closed while it
  // has contexts.
  alcMakeContextCurrent(nullptr);
  if (context_) alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool Mixer::Open() {
  // The attempt is marked before anything else is asked, so later calls never retry and only
  // report whether there is a context.
  if (!std::exchange(hasTried_, true) && !Service<EngineOptions>().isFixedStep) {
    constexpr ALCint kAttributes[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
    Adopt(alcOpenDevice(nullptr), kAttributes);
    if (!context_) LogWarning("there is no sound device: the app will be silent");
  }
  return context_ != nullptr;
}

void Mixer::OpenLoopback() {
  if (device_) throw Error("a sound device is open already");
  // clang-format off
  constexpr ALCint kAttributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                    ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY, Sound::kLoopbackRate,
                                    ALC_HRTF_SOFT, ALC_FALSE, 0};
  // clang-format on
  hasTried_ = true;
  Adopt(alcLoopbackOpenDeviceSOFT(nullptr), kAttributes);
  if (!context_) throw Error("the loopback sound device cannot be opened");
  isLoopback_ = true;
}

std::vector<float> Mixer::ReadLoopback(int frames) {
  if (!isLoopback_) throw Error("the sound does not go to the loopback device");
  // Two floats a frame, as the loopback is stereo: 512 frames give 1024 samples.
  std::vector<float> samples(2 * frames);
  alcRenderSamplesSOFT(static_cast<ALCdevice*>(device_), samples.data(), frames);
  return samples;
}

void Mixer::SetVolume(float volume) {
  volume_ = Clamp01(volume);
  ApplyVolume();
}

void Mixer::CountListener(int change) {
  listeners_ = listeners_.value_or(0) + change;
  ApplyVolume();
}

void Mixer::Adopt(void* device, const int* attributes) {
  device_ = device;
  if (device) context_ = alcCreateContext(static_cast<ALCdevice*>(device), attributes);
  if (context_) alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
  ApplyVolume();
}

void Mixer::ApplyVolume() const {
  // An unset count is not equal to 0, so an app that never had a listener is heard, and one whose
  // last listener went is silent.
  if (context_) alListenerf(AL_GAIN, listeners_ == 0 ? 0 : volume_);
}

}  // namespace kiln
