/*
 * Forwards the app-wide sound functions to the Mixer service, which keeps all their state, and
 * describes only the volume for reflection, not the loopback.
 */
#include "kiln/audio/sound.h"

#include "kiln/audio/mixer.h"
#include "kiln/reflect/class.h"

namespace kiln::Sound {

float Volume() { return Service<Mixer>().Volume(); }
void SetVolume(float volume) { Service<Mixer>().SetVolume(volume); }
void UseLoopback() { Service<Mixer>().OpenLoopback(); }
std::vector<float> ReadLoopback(int frames) { return Service<Mixer>().ReadLoopback(frames); }

static void Describe(Namespace& n) { n.StaticProperty("volume", &Volume, &SetVolume); }

KILN_NAMESPACE(Sound, Describe);

}  // namespace kiln::Sound
