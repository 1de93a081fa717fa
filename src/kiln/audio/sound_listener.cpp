/*
 * Adds one to the mixer's count of listeners on enabling and takes it back on disabling, so the
 * two calls must pair up.
 */
#include "kiln/audio/sound_listener.h"

#include "kiln/audio/mixer.h"
#include "kiln/reflect/class.h"

namespace kiln {

void SoundListener::OnEnable() { Service<Mixer>().CountListener(1); }
void SoundListener::OnDisable() { Service<Mixer>().CountListener(-1); }

void SoundListener::Describe(Class<SoundListener>& c) { c.Export(); }

KILN_CLASS(SoundListener);

}  // namespace kiln
