/*
 * Moves the app between scenes in two stages that share one Switch record. Load checks the names,
 * fills the record and adds the loading scene; the component there starts Run on its first frame
 * and takes its orders from the record. IsLoading is the lock across both stages: Load sets it,
 * and SwitchEnd or a load that fails to start clears it.
 */
#include "panels/launch/loading_scene_script.h"

#include "bridge/bridge.h"
#include "kiln/assets/resources.h"
#include "kiln/assets/scenes.h"
#include "kiln/tween/tweens.h"

namespace plumwick {

namespace {
/// Ends the switch however the routine ends.
struct SwitchEnd {
  // As a local of Run it is destroyed with the routine's frame, so a routine stopped halfway also
  // frees the lock.
  ~SwitchEnd() { LoadingSceneScript::State().IsLoading = false; }
};
}  // namespace

LoadingSceneScript::Switch& LoadingSceneScript::State() { return kiln::Service<Switch>(); }

void LoadingSceneScript::Load(const std::string& sceneName, const std::string& loadingSceneName, float loadingWait) {
  Switch& state = State();
  if (state.IsLoading) return;
  // Both names are checked before the record is touched.
  for (const std::string& name : {sceneName, loadingSceneName}) {
    if (!kiln::Scenes::CanLoad(name)) {
      kiln::LogError("LoadingSceneScript.Load: there is no scene \"{}\"", name);
      return;
    }
  }
  const std::shared_ptr<kiln::Scene> active = kiln::Scenes::Active();
  state.IsLoading = true;
  state.LoadingWait = loadingWait;
  state.TargetSceneName = sceneName;
  state.LoadingSceneName = loadingSceneName;
  // An empty name stands for no active scene, and Run then has nothing to unload.
  state.CurrentSceneName = active ? active->Name() : std::string();
  // If the load does not start, no Run will follow to clear the lock, so it is cleared here.
  if (!kiln::Scenes::LoadAsync(loadingSceneName, kiln::LoadSceneMode::kAdditive)) state.IsLoading = false;
}

kiln::Routine LoadingSceneScript::Run() {
  const SwitchEnd end;
  Switch& state = State();
  // This object has to outlive its own scene, because loading the target alone removes the others
  // while the fade-out is still to come.
  Object().KeepAcrossScenes();
  ZNUtils::Events().OnGetFreeRewardVideoClose.Add(
      this, [this](const std::string& key, int rewarded) { OnGetFreeRewardVideoClose(key, rewarded); });
  const kiln::Ref<kiln::CanvasGroup> group = Object().GetOrAddComponent<kiln::CanvasGroup>();
  group->alpha = 0;
  const kiln::TweenHandle fadingIn = kiln::Tweens::Fade(*group, 1, kFadeSeconds);
  co_await fadingIn;
  if (CheckShouldShowAds()) PlayAds();
  // Done after the fade-in, when the loading screen covers the old scene. The second test keeps
  // the loading scene from being unloaded when it was itself the current one.
  if (!state.CurrentSceneName.empty() && state.CurrentSceneName != state.LoadingSceneName)
    kiln::Scenes::Unload(state.CurrentSceneName);
  DoGarbageCollection();
  co_await kiln::Seconds(state.LoadingWait);
  // The wait is a minimum that an ad can lengthen: with a wait of 1 second and an ad of 5, the
  // target starts to load after about 5.
  co_await kiln::Until({this, [] { return !State().IsAdPlaying; }});
  const std::shared_ptr<kiln::SceneLoad> loading = kiln::Scenes::LoadAsync(state.TargetSceneName);
  co_await loading;
  const kiln::TweenHandle fadingOut = kiln::Tweens::Fade(*group, 0, kFadeSeconds);
  co_await fadingOut;
  kiln::Scenes::Unload(state.LoadingSceneName);
  co_await kiln::NextFrame();
  Object().Destroy();
}

void LoadingSceneScript::DoGarbageCollection() {
  kiln::Resources::ReleaseUnused();
  DoLuaGarbageCollection();
}

void LoadingSceneScript::ProgressTo(float p) {
  if (ProgressBar) kiln::Tweens::To(*ProgressBar, "value", p, 0.3f);
}

void LoadingSceneScript::OnTeardown() { ZNUtils::Events().OnGetFreeRewardVideoClose.Remove(kiln::Owner(this)); }

void LoadingSceneScript::Describe(kiln::Class<LoadingSceneScript>& c) {
  // These defaults repeat the ones in the C++ declaration of Load, and the two must be kept the
  // same.
  c.Field("ProgressBar", &LoadingSceneScript::ProgressBar, kSaved)
      .Static("Load", &LoadingSceneScript::Load)
      .Names({"sceneName", "loadingSceneName", "loadingWait"})
      .Defaults(std::string(kDefaultLoadingScene), 1.0f)
      .StaticProperty("IsLoading", [] { return State().IsLoading; })
      .StaticProperty("TargetSceneName", [] { return State().TargetSceneName; });
}

KILN_CLASS(LoadingSceneScript);

}  // namespace plumwick
