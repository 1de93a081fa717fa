#pragma once

#include "kiln/kiln.h"
#include "kiln/ui/canvas_group.h"
#include "kiln/ui/controls/slider.h"

namespace plumwick {

/// Switches to a scene through a loading scene: Load adds the loading scene over the current one; this component, on
/// the loading screen's canvas group there, fades it in, unloads the old scene, frees memory, waits, loads the target
/// alone, fades out and removes the loading scene. One switch runs at a time; IsLoading is cleared when it ends or
/// fails. A derived screen may add progress, ads and clean-up through the hooks.
class LoadingSceneScript : public kiln::Component {
 public:
  static constexpr char kDefaultLoadingScene[] = "MainApp_LoadingScene";
  static constexpr float kFadeSeconds = 0.2f;

  /// What a switch keeps while it runs.
  struct Switch {
    std::string TargetSceneName, CurrentSceneName, LoadingSceneName;
    float LoadingWait = 0;
    bool IsLoading = false;
    bool IsAdPlaying = false;
  };

  kiln::Ref<kiln::Slider> ProgressBar;

  /// Ignored while a switch runs. A target or loading scene that cannot be loaded is logged, and nothing changes.
  static void Load(const std::string& sceneName, const std::string& loadingSceneName = kDefaultLoadingScene,
                   float loadingWait = 1);
  static Switch& State();

  static void Describe(kiln::Class<LoadingSceneScript>& c);

 protected:
  virtual void DoGarbageCollection();
  virtual void DoLuaGarbageCollection() {}
  virtual void OnGetFreeRewardVideoClose(const std::string& /*getFreeLockKey*/, int /*rewarded*/) {}
  virtual void ProgressTo(float p);
  virtual void PlayAds() {}
  virtual bool CheckShouldShowAds() { return false; }

 private:
  void OnFirstFrame() override { StartRoutine(Run()); }
  void OnTeardown() override;
  kiln::Routine Run();
};

}  // namespace plumwick
