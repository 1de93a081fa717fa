/*
 * Plays one main voice for the clip and a list of one-shot voices beside it. Volume, mute and
 * pause act on them all, looping on the main one alone. Setters store the new state and have
 * UpdateVoices push it at once; that also runs on late updates, to keep the streams fed and drop
 * spent voices.
 */
#include "kiln/audio/sound_source.h"

#include "kiln/math/math.h"

namespace kiln {

void SoundSource::Play() {
  // Worked out first, because SetPaused clears the flag it depends on. A voice that ended before
  // the pause starts over.
  const bool resumes = voice_ && voice_->isPaused && !voice_->HasEnded();
  SetPaused(false);
  if (!resumes) PlayDelayed(0);
}

void SoundSource::PlayDelayed(float delay) {
  if (!clip_ || !IsActiveAndEnabled()) return;
  // The voice's own volume is 1, as the source's volume reaches it as gain. A voice already
  // playing is destroyed here, which cuts it off.
  voice_.emplace(clip_, 1, delay, loop_);
  SetPaused(false);
}

void SoundSource::PlayOneShot(std::shared_ptr<SoundClip> clip, float volume) {
  if (!clip || !IsActiveAndEnabled()) return;
  // A new voice is not paused, so a one-shot started after Pause sounds while the older ones stay
  // still.
  oneShots_.emplace_back(std::move(clip), volume, 0, false);
  UpdateVoices();
}

void SoundSource::Pause() { SetPaused(true); }

void SoundSource::Stop() {
  voice_.reset();
  oneShots_.clear();
}

bool SoundSource::IsPlaying() const {
  const auto isPlaying = [](const Voice& voice) { return !voice.isPaused && !voice.HasEnded(); };
  return (voice_ && isPlaying(*voice_)) || std::ranges::any_of(oneShots_, isPlaying);
}

void SoundSource::SetClip(std::shared_ptr<SoundClip> clip) {
  if (clip != clip_) voice_.reset();
  clip_ = std::move(clip);
}

void SoundSource::SetVolume(float volume) {
  volume_ = Clamp01(volume);
  UpdateVoices();
}

void SoundSource::SetLoop(bool loop) {
  loop_ = loop;
  if (voice_) voice_->SetLoop(loop);
  UpdateVoices();
}

void SoundSource::SetMuted(bool muted) {
  isMuted_ = muted;
  UpdateVoices();
}

void SoundSource::OnEnable() {
  if (playOnEnable) Play();
}

void SoundSource::SetPaused(bool paused) {
  if (voice_) voice_->isPaused = paused;
  for (Voice& voice : oneShots_) voice.isPaused = paused;
  UpdateVoices();
}

void SoundSource::UpdateVoices() {
  // Muting only sets the gain to 0, so muted voices move on and end on time.
  const float gain = isMuted_ ? 0 : volume_;
  if (voice_) voice_->Update(gain);
  for (Voice& voice : oneShots_) voice.Update(gain);
  // Comes after the updates, because whether a voice is spent depends on what its last Update left
  // in the stream.
  if (voice_ && voice_->IsSpent()) voice_.reset();
  std::erase_if(oneShots_, std::mem_fn(&Voice::IsSpent));
}

void SoundSource::Describe(Class<SoundSource>& c) {
  c.Property("clip", &SoundSource::Clip, &SoundSource::SetClip, kSaved | kScript)
      .Property("volume", &SoundSource::Volume, &SoundSource::SetVolume, kSaved | kScript)
      .Property("loop", &SoundSource::IsLooping, &SoundSource::SetLoop, kSaved | kScript)
      .Property("mute", &SoundSource::IsMuted, &SoundSource::SetMuted, kSaved | kScript)
      .Field("playOnEnable", &SoundSource::playOnEnable, kSaved | kScript)
      .Property("isPlaying", &SoundSource::IsPlaying)
      .Method("Play", &SoundSource::Play)
      .Method("PlayDelayed", &SoundSource::PlayDelayed)
      .Names({"delay"})
      .Method("PlayOneShot", &SoundSource::PlayOneShot)
      .Names({"clip", "volume"})
      .Defaults(1.0f)
      .Method("Pause", &SoundSource::Pause)
      .Method("Stop", &SoundSource::Stop);
}

KILN_CLASS(SoundSource);

}  // namespace kiln
