/*
 * Plays one music track and many effects through sound sources on a single manager object, and
 * keeps the mute switches in the preferences. Static calls that need the object find it in
 * s_instance, which OnCreate sets and OnTeardown clears. Calls by name load a clip below the
 * prefix and pass it to their by-clip versions. An effect sits in m_allEffectDict under the id of
 * its latest play; PlayNewEffect reuses finished sources, while SweepEffects regularly destroys
 * finished ones outside the pool.
 */
#include "platform/sound/zn_sound_2d.h"

#include "bridge/bridge.h"
#include "content/loading/resources_manager.h"
#include "kiln/audio/sound.h"
#include "kiln/script/lua_environment.h"
#include "kiln/system/preferences.h"

namespace plumwick {
namespace {

namespace Preferences = kiln::Preferences;

constexpr char kMuteKey[] = "isSound2DMute";
constexpr char kMuteBackgroundKey[] = "isSound2DMuteBackground";
constexpr char kMuteSoundEffectKey[] = "isSound2DMuteSoundEffect";
// Both sides use the same preference, so changing the key on one side alone would split the
// switch; this stops the build instead.
static_assert(std::string_view(kMuteKey) == ZNUtils::kUserMuteKey, "the bridge restores the sound by this switch");

constexpr float kSweepSeconds = 1;
/// The sweep leaves the sources alone while there are no more than this.
constexpr size_t kSweepThreshold = 3;

// Kept apart from the component, so the prefix, the callback and the cached switches can be set
// before there is a manager. Each Getted flag tells whether the bool beside it is already valid.
struct SoundState {
  std::string audioClipPathPrefix = "Audio/";
  ZNSound2D::OnMuteDelegate OnMuteCallback;
  kiln::Ref<ZNSound2D> s_instance;
  std::string s_lastPlayingBgMusicName;
  ZNSound2D::ClipPointer s_ClipBuffer;
  bool muteSoundEffectGetted = false;
  bool muteSoundEffect = false;
  bool muteBackgroundGetted = false;
  bool muteBackground = false;
};

SoundState& State() { return kiln::Service<SoundState>(); }

bool ReadSwitch(const char* key) { return Preferences::GetInt(key) == 1; }

void StoreSwitch(const char* key, bool isOn) {
  Preferences::SetInt(key, isOn ? 1 : 0);
  Preferences::Save();
}

// std::exchange sets the flag and returns its old value, so the preference is read on the first
// call and not again. A later change to the key by other code goes unseen; the setters below
// update flag, value and key together.
bool CachedSwitch(bool& isRead, bool& value, const char* key) {
  if (!std::exchange(isRead, true)) value = ReadSwitch(key);
  return value;
}

// Prefix and name are joined as they stand: "Audio/" and "pop.ogg" give "Audio/pop.ogg", but a
// prefix without the closing slash gives "Audiopop.ogg".
ZNSound2D::ClipPointer LoadClip(const std::string& name) {
  return ResourcesManager::Load<kiln::SoundClip>(State().audioClipPathPrefix + name);
}

/// What a script is told of a sound that is not there: the path tried, which the prefix makes of the name.
void WarnNotFound(const std::string& name) {
  kiln::LogWarning("{}ZNSound2D: not found audio clip {} at {}{}", kiln::LuaEnvironment::CallerLocation(), name,
                   State().audioClipPathPrefix, name);
}

float Now() { return static_cast<float>(kiln::Time::Real()); }

}  // namespace

std::string& ZNSound2D::audioClipPathPrefix() { return State().audioClipPathPrefix; }
ZNSound2D::OnMuteDelegate& ZNSound2D::OnMuteCallback() { return State().OnMuteCallback; }

void ZNSound2D::OnCreate() {
  SoundState& state = State();
  // A second manager leaves here with no music source and no listener; the first goes on serving
  // the static calls.
  if (state.s_instance) return;
  state.s_instance = this;
  InitAudioListener();
  kiln::Sound::SetVolume(GetMute() ? 0 : 1);
  m_bgAudioSource = Object().AddComponent<kiln::SoundSource>([](kiln::SoundSource& source) {
    source.SetLoop(true);
    source.SetMuted(GetMuteBackground());
  });
}

void ZNSound2D::OnTeardown() {
  // The comparison keeps a turned-away second manager from unregistering the first.
  if (SoundState* state = kiln::FindService<SoundState>(); state && state->s_instance == this) state->s_instance = {};
}

void ZNSound2D::OnFirstFrame() {
  if (State().s_instance == this) StartRoutine(SweepEffects());
}

kiln::Routine ZNSound2D::SweepEffects() {
  while (true) {
    co_await kiln::Seconds(kSweepSeconds);
    CheckEffectAudioSource();
  }
}

void ZNSound2D::PlayBackgroundMusic(const std::string& name, float volume, float delay) {
  SoundState& state = State();
  if (!state.s_instance || name == state.s_lastPlayingBgMusicName) return;
  ClipPointer clip = LoadClip(name);
  kiln::LogInfo("PlayBackgroundMusic {}{}", state.audioClipPathPrefix, name);
  if (!clip) return WarnNotFound(name);
  // Recorded only once the clip is there, so a name that failed to load can be tried again.
  state.s_lastPlayingBgMusicName = name;
  PlayBackgroundMusic(std::move(clip), volume, delay);
}

void ZNSound2D::PlayBackgroundMusic(ClipPointer clip, float volume, float delay) {
  const kiln::Ref<ZNSound2D> self = State().s_instance;
  if (!self) return;
  kiln::SoundSource& source = *self->m_bgAudioSource;
  source.SetClip(std::move(clip));
  source.SetVolume(volume);
  source.PlayDelayed(delay);
  if (GetMuteBackground()) source.SetMuted(true);
}

void ZNSound2D::SetBackgroundMusicVolume(float volume) {
  if (const kiln::Ref<ZNSound2D> self = State().s_instance) self->m_bgAudioSource->SetVolume(volume);
}

void ZNSound2D::StopBackgroundMusic() {
  // Cleared before the manager is looked up, so the name is forgotten even when there is none.
  State().s_lastPlayingBgMusicName.clear();
  if (const kiln::Ref<ZNSound2D> self = State().s_instance) self->m_bgAudioSource->Stop();
}

void ZNSound2D::PauseBackgroundMusic() {
  if (const kiln::Ref<ZNSound2D> self = State().s_instance) self->m_bgAudioSource->Pause();
}

void ZNSound2D::ResumeBackgroundMusic() {
  if (const kiln::Ref<ZNSound2D> self = State().s_instance) self->m_bgAudioSource->Play();
}

int ZNSound2D::PlayEffect(const std::string& name, bool loop, float volume, float delay) {
  // The clip is loaded before the mute check in the other overload, so a missing one is reported
  // even while effects are muted.
  ClipPointer clip = LoadClip(name);
  if (!clip) {
    WarnNotFound(name);
    return -1;
  }
  return PlayEffect(std::move(clip), loop, volume, delay);
}

int ZNSound2D::PlayEffect(ClipPointer clip, bool loop, float volume, float delay) {
  const kiln::Ref<ZNSound2D> self = State().s_instance;
  // StopEffect ignores the -1 and FindEffect finds nothing under it, so a caller may pass the
  // result on unchecked.
  if (!self || GetMuteSoundEffect()) return -1;
  return self->PlayNewEffect(std::move(clip), loop, volume, delay);
}

void ZNSound2D::PlayEffectOneShot(const std::string& name, float volume) {
  SoundState& state = State();
  if (!state.s_instance || GetMuteSoundEffect()) return;
  // The shared buffer keeps the latest one-shot clip referenced until the next load replaces it; a
  // failed load leaves it null.
  state.s_ClipBuffer = LoadClip(name);
  if (!state.s_ClipBuffer) return WarnNotFound(name);
  PlayEffectOneShot(state.s_ClipBuffer, volume);
}

void ZNSound2D::PlayEffectOneShot(ClipPointer clip, float volume) {
  const kiln::Ref<ZNSound2D> self = State().s_instance;
  if (!self || GetMuteSoundEffect()) return;
  // No entry in m_allEffectDict is made, so neither StopAllEffect nor the sweep reaches this
  // sound.
  self->m_bgAudioSource->PlayOneShot(std::move(clip), volume);
}

void ZNSound2D::StopAllEffect() {
  if (const kiln::Ref<ZNSound2D> self = State().s_instance) self->StopAllEffectImmediate();
}

void ZNSound2D::StopEffect(int effectId) {
  if (effectId < 0) return;
  if (const kiln::Ref<ZNSound2D> self = State().s_instance) self->StopEffectImmediate(effectId);
}

bool ZNSound2D::IsPlaying(int effectId) {
  const std::shared_ptr<PlayingEffectInfo> effect = FindEffect(effectId);
  return effect && effect->Source && effect->Source->IsPlaying();
}

void ZNSound2D::PauseEffect(int effectId) {
  if (const std::shared_ptr<PlayingEffectInfo> effect = FindEffect(effectId)) {
    effect->Source->Pause();
    // Without the flag, a paused source that no longer reports playing would count as finished and
    // could be reused or destroyed before ResumeEffect.
    effect->IsPause = true;
  }
}

void ZNSound2D::ResumeEffect(int effectId) {
  if (const std::shared_ptr<PlayingEffectInfo> effect = FindEffect(effectId)) {
    effect->Source->Play();
    effect->IsPause = false;
  }
}

std::shared_ptr<PlayingEffectInfo> ZNSound2D::FindEffect(int effectId) {
  const kiln::Ref<ZNSound2D> self = State().s_instance;
  return self ? self->QueryEffect(effectId) : nullptr;
}

bool ZNSound2D::GetMute() { return ReadSwitch(kMuteKey); }

// The switch is stored and the volume set before subscribers are told, so a handler that calls
// GetMute sees the new value.
void ZNSound2D::SetMute(bool isMute) {
  StoreSwitch(kMuteKey, isMute);
  kiln::Sound::SetVolume(isMute ? 0 : 1);
  if (State().OnMuteCallback.HasSubscribers()) State().OnMuteCallback.Raise(isMute);
}

bool ZNSound2D::GetMuteBackground() {
  SoundState& state = State();
  return CachedSwitch(state.muteBackgroundGetted, state.muteBackground, kMuteBackgroundKey);
}

void ZNSound2D::SetMuteBackground(bool isMute) {
  SoundState& state = State();
  // With the flag set, the getter returns this value and a first read can no longer replace it.
  state.muteBackgroundGetted = true;
  state.muteBackground = isMute;
  StoreSwitch(kMuteBackgroundKey, isMute);
  if (state.s_instance) state.s_instance->m_bgAudioSource->SetMuted(isMute);
}

bool ZNSound2D::GetMuteSoundEffect() {
  SoundState& state = State();
  return CachedSwitch(state.muteSoundEffectGetted, state.muteSoundEffect, kMuteSoundEffectKey);
}

void ZNSound2D::SetMuteSoundEffect(bool isMute) {
  SoundState& state = State();
  state.muteSoundEffectGetted = true;
  state.muteSoundEffect = isMute;
  StoreSwitch(kMuteSoundEffectKey, isMute);
}

void ZNSound2D::RemoveAudioListener() {
  if (const kiln::Ref<ZNSound2D> self = State().s_instance) self->DeleteAudioListener();
}

void ZNSound2D::CreateAudioListener() {
  if (const kiln::Ref<ZNSound2D> self = State().s_instance) self->InitAudioListener();
}

void ZNSound2D::InitAudioListener() {
  // A listener already on the object stays in use but is not remembered, so DeleteAudioListener
  // removes only one that was added here.
  if (m_audioListener || Object().GetComponent<kiln::SoundListener>()) return;
  m_audioListener = Object().AddComponent<kiln::SoundListener>();
}

void ZNSound2D::DeleteAudioListener() {
  if (m_audioListener) m_audioListener->DestroyNow();
  m_audioListener = {};
}

bool ZNSound2D::IsFinished(const PlayingEffectInfo& effect, float now) const {
  return !effect.Source->IsPlaying() && !effect.IsPause && now - effect.StartTime > EFFECT_MIN_PLAY_TIME;
}

// Prefers a finished source, pooled or not, to a new one. The map is ordered by id, so the
// finished effect with the lowest id is taken. Its entry is erased and comes back under the new
// id, so the old id no longer reaches the sound that now plays there.
int ZNSound2D::PlayNewEffect(ClipPointer clip, bool loop, float volume, float delay) {
  const float now = Now();
  std::shared_ptr<PlayingEffectInfo> effect;
  const auto finished = std::ranges::find_if(
      m_allEffectDict, [&](const auto& entry) { return entry.second->Source && IsFinished(*entry.second, now); });
  if (finished != m_allEffectDict.end()) {
    effect = finished->second;
    m_allEffectDict.erase(finished);
  } else {
    effect = std::make_shared<PlayingEffectInfo>();
    effect->Source = Object().AddComponent<kiln::SoundSource>();
    // Counted before the insertion below: the first two sources find sizes 0 and 1 and join the
    // pool, the third finds 2 and does not. Pooled entries stay in the map, so the pool does not
    // grow past two.
    effect->IsInPool = m_allEffectDict.size() < EFFECT_SOURCE_POOL_SIZE;
  }
  effect->StartTime = now;
  effect->KeyEffectId = ++m_lastEffectId;
  kiln::SoundSource& source = *effect->Source;
  source.SetLoop(loop);
  source.SetClip(std::move(clip));
  source.SetVolume(volume);
  source.PlayDelayed(delay);
  m_allEffectDict[effect->KeyEffectId] = effect;
  return effect->KeyEffectId;
}

// An entry whose source is gone counts as missing, which lets PauseEffect and ResumeEffect use
// Source without a check.
std::shared_ptr<PlayingEffectInfo> ZNSound2D::QueryEffect(int effectId) const {
  const auto found = m_allEffectDict.find(effectId);
  return found != m_allEffectDict.end() && found->second->Source ? found->second : nullptr;
}

void ZNSound2D::StopAllEffectImmediate() {
  for (const auto& [id, effect] : m_allEffectDict) {
    // A paused effect left marked would not count as finished, and its pooled source could not be
    // reused.
    effect->IsPause = false;
    if (!effect->Source) continue;
    effect->Source->Stop();
    effect->Source->SetClip(nullptr);
  }
  // Pooled entries stay under their ids with a stopped source, ready for PlayNewEffect; the others
  // lose both source and entry.
  std::erase_if(m_allEffectDict, [](const auto& entry) {
    if (entry.second->IsInPool) return false;
    if (entry.second->Source) entry.second->Source->DestroyNow();
    return true;
  });
}

void ZNSound2D::StopEffectImmediate(int effectId) {
  const auto found = m_allEffectDict.find(effectId);
  if (found == m_allEffectDict.end()) return;
  PlayingEffectInfo& effect = *found->second;
  effect.IsPause = false;
  if (effect.Source) {
    effect.Source->Stop();
    effect.Source->SetClip(nullptr);
  }
  // The id of a pooled effect still resolves after the stop, until PlayNewEffect takes its source
  // for another play.
  if (effect.IsInPool) return;
  if (effect.Source) effect.Source->DestroyNow();
  m_allEffectDict.erase(found);
}

void ZNSound2D::CheckEffectAudioSource() {
  // The first two entries are pooled and stay, so with fewer than three there is nothing to
  // remove.
  if (m_allEffectDict.size() < kSweepThreshold) return;
  const float now = Now();
  // Ids are gathered first, because erasing inside the loop over the map would invalidate the
  // iterator in use.
  std::vector<int> finished;
  for (const auto& [id, effect] : m_allEffectDict) {
    if (!effect->IsInPool && (!effect->Source || IsFinished(*effect, now))) finished.push_back(id);
  }
  for (const int id : finished) {
    if (const kiln::Ref<kiln::SoundSource>& source = m_allEffectDict[id]->Source) source->DestroyNow();
    m_allEffectDict.erase(id);
  }
}

void PlayingEffectInfo::Describe(kiln::Class<PlayingEffectInfo>& c) {
  c.Field("Source", &PlayingEffectInfo::Source)
      .Field("StartTime", &PlayingEffectInfo::StartTime)
      .Field("IsInPool", &PlayingEffectInfo::IsInPool)
      .Field("KeyEffectId", &PlayingEffectInfo::KeyEffectId)
      .Field("IsPause", &PlayingEffectInfo::IsPause);
}

// Overloads share one script name, so each needs a cast to pick its function. The Defaults values
// repeat the default arguments of the declarations and have to be changed along with them.
void ZNSound2D::Describe(kiln::Class<ZNSound2D>& c) {
  using Name = const std::string&;
  c.Summary(
       "The app's music and sound effects: a clip, or a name below audioClipPathPrefix, which a game points at "
       "its own sounds (\"Assets/Game/hello/Sounds/\", then PlayEffect(\"pop.ogg\"))")
      .Constant("EFFECT_SOURCE_POOL_SIZE", EFFECT_SOURCE_POOL_SIZE)
      .Constant("EFFECT_MIN_PLAY_TIME", EFFECT_MIN_PLAY_TIME)
      .StaticField("audioClipPathPrefix", &audioClipPathPrefix)
      .StaticField("OnMuteCallback", &OnMuteCallback)
      .StaticField("s_instance", &SoundState::s_instance)
      .StaticField("s_lastPlayingBgMusicName", &SoundState::s_lastPlayingBgMusicName)
      .StaticField("s_ClipBuffer", &SoundState::s_ClipBuffer)
      .StaticProperty("Mute", &GetMute, &SetMute)
      .StaticProperty("MuteBackground", &GetMuteBackground, &SetMuteBackground)
      .StaticProperty("MuteSoundEffect", &GetMuteSoundEffect, &SetMuteSoundEffect)
      .Static("PlayBackgroundMusic", static_cast<void (*)(Name, float, float)>(&PlayBackgroundMusic))
      .Names({"name", "volume", "delay"})
      .Defaults(1.0f, 0.0f)
      .Static("PlayBackgroundMusic", static_cast<void (*)(ClipPointer, float, float)>(&PlayBackgroundMusic))
      .Names({"clip", "volume", "delay"})
      .Defaults(1.0f, 0.0f)
      .Static("SetBackgroundMusicVolume", &SetBackgroundMusicVolume)
      .Names({"volume"})
      .Static("StopBackgroundMusic", &StopBackgroundMusic)
      .Static("PauseBackgroundMusic", &PauseBackgroundMusic)
      .Static("ResumeBackgroundMusic", &ResumeBackgroundMusic)
      .Static("PlayEffect", static_cast<int (*)(Name, bool, float, float)>(&PlayEffect))
      .Names({"name", "loop", "volume", "delay"})
      .Defaults(false, 1.0f, 0.0f)
      .Static("PlayEffect", static_cast<int (*)(ClipPointer, bool, float, float)>(&PlayEffect))
      .Names({"clip", "loop", "volume", "delay"})
      .Defaults(false, 1.0f, 0.0f)
      .Static("PlayEffectOneShot", static_cast<void (*)(Name, float)>(&PlayEffectOneShot))
      .Names({"name", "volume"})
      .Defaults(1.0f)
      .Static("PlayEffectOneShot", static_cast<void (*)(ClipPointer, float)>(&PlayEffectOneShot))
      .Names({"clip", "volume"})
      .Defaults(1.0f)
      .Static("StopAllEffect", &StopAllEffect)
      .Static("StopEffect", &StopEffect)
      .Names({"effectId"})
      .Static("IsPlaying", &IsPlaying)
      .Names({"effectId"})
      .Static("PauseEffect", &PauseEffect)
      .Names({"effectId"})
      .Static("ResumeEffect", &ResumeEffect)
      .Names({"effectId"})
      .Static("FindEffect", &FindEffect)
      .Names({"effectId"})
      .Static("RemoveAudioListener", &RemoveAudioListener)
      .Static("CreateAudioListener", &CreateAudioListener);
}

KILN_CLASS(PlayingEffectInfo);
KILN_CLASS(ZNSound2D);

}  // namespace plumwick
