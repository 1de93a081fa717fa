#pragma once

#include <map>

#include "kiln/audio/sound_clip.h"
#include "kiln/audio/sound_listener.h"
#include "kiln/audio/sound_source.h"
#include "kiln/kiln.h"

namespace plumwick {

/// One effect source of the sound manager, under the id of its latest play.
struct PlayingEffectInfo {
  kiln::Ref<kiln::SoundSource> Source;
  float StartTime = 0;  ///< Real time since start-up.
  bool IsInPool = false;
  int KeyEffectId = 0;
  bool IsPause = false;

  static void Describe(kiln::Class<PlayingEffectInfo>& c);
};

/// The app's one 2D sound manager: looping music, effects by id, one-shots over the music and three mute switches kept
/// in the preferences. The app object adds it at start-up; everything else goes through the static members, which do
/// nothing (or answer -1, false or nil) while there is no manager.
class ZNSound2D : public kiln::Component {
 public:
  using ClipPointer = std::shared_ptr<kiln::SoundClip>;
  using OnMuteDelegate = kiln::Event<bool>;

  /// Sources kept for reuse, never destroyed.
  static constexpr int EFFECT_SOURCE_POOL_SIZE = 2;
  /// An effect counts as finished only this long after its start.
  static constexpr float EFFECT_MIN_PLAY_TIME = 0.1f;

  /// Put in front of every clip name.
  static std::string& audioClipPathPrefix();
  static OnMuteDelegate& OnMuteCallback();

  /// Does not restart the music last started by that name, even in a pause.
  static void PlayBackgroundMusic(const std::string& name, float volume = 1, float delay = 0);
  static void PlayBackgroundMusic(ClipPointer clip, float volume = 1, float delay = 0);
  static void SetBackgroundMusicVolume(float volume);
  /// Forgets the name, so that it may start again.
  static void StopBackgroundMusic();
  static void PauseBackgroundMusic();
  static void ResumeBackgroundMusic();

  /// The new effect's id, which counts up from 1025; -1 for a missing clip, while effects are muted or without a
  /// manager.
  static int PlayEffect(const std::string& name, bool loop = false, float volume = 1, float delay = 0);
  static int PlayEffect(ClipPointer clip, bool loop = false, float volume = 1, float delay = 0);
  /// Over the music, on its source, without an id.
  static void PlayEffectOneShot(const std::string& name, float volume = 1);
  static void PlayEffectOneShot(ClipPointer clip, float volume = 1);
  static void StopAllEffect();
  static void StopEffect(int effectId);
  static bool IsPlaying(int effectId);
  static void PauseEffect(int effectId);
  static void ResumeEffect(int effectId);
  static std::shared_ptr<PlayingEffectInfo> FindEffect(int effectId);

  /// Everything: the listener's volume. Read from the preferences every time, since the bridge writes it too.
  static bool GetMute();
  static void SetMute(bool isMute);
  static bool GetMuteBackground();
  static void SetMuteBackground(bool isMute);
  /// Effects that play go on; new ones are refused.
  static bool GetMuteSoundEffect();
  static void SetMuteSoundEffect(bool isMute);

  static void RemoveAudioListener();
  static void CreateAudioListener();

  static void Describe(kiln::Class<ZNSound2D>& c);

 private:
  void OnCreate() override;
  void OnTeardown() override;
  void OnFirstFrame() override;

  int PlayNewEffect(ClipPointer clip, bool loop, float volume, float delay);
  std::shared_ptr<PlayingEffectInfo> QueryEffect(int effectId) const;
  void StopAllEffectImmediate();
  void StopEffectImmediate(int effectId);
  void CheckEffectAudioSource();
  void InitAudioListener();
  void DeleteAudioListener();
  bool IsFinished(const PlayingEffectInfo& effect, float now) const;
  kiln::Routine SweepEffects();

  kiln::Ref<kiln::SoundListener> m_audioListener;
  kiln::Ref<kiln::SoundSource> m_bgAudioSource;
  int m_lastEffectId = 1024;
  std::map<int, std::shared_ptr<PlayingEffectInfo>> m_allEffectDict;
};

}  // namespace plumwick
