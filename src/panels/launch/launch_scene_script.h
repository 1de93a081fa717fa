#pragma once

#include "kiln/kiln.h"
#include "kiln/skeleton/ui_skeleton.h"
#include "kiln/ui/controls/slider.h"
#include "kiln/ui/text/text.h"

namespace plumwick {

/// The launch scene's loading screen: the English or the Chinese version, as the language is, with a bar that the
/// start-up scripts move with ProgressTo and a figure that rides at the bar's filled end, a loading label whose dots
/// come and go, and the health and publishing notices as the settings ask.
class LaunchSceneScript : public kiln::Component {
 public:
  static constexpr float kProgressSeconds = 0.3f;

  kiln::Ref<kiln::UiRect> Panel_EN, Panel_CN;
  kiln::Ref<kiln::Slider> ProgressBar_CN, ProgressBar_EN;
  kiln::Ref<kiln::UiSkeleton> Loading_CN, Loading_EN;
  kiln::Ref<kiln::Text> LoadingText_CN, LoadingText_EN;
  kiln::Ref<kiln::Text> HealthText;
  kiln::Ref<kiln::Text> CopyRightText;

  void ProgressTo(float p);

  static void Describe(kiln::Class<LaunchSceneScript>& c);

 private:
  void OnFirstFrame() override { StartRoutine(SetUp()); }
  void OnTeardown() override;
  kiln::Routine SetUp();
  kiln::Routine AnimateLabel();

  kiln::Ref<kiln::Slider> ProgressBar;
  kiln::Ref<kiln::UiSkeleton> Loading;
  kiln::Ref<kiln::Text> LoadingText;
  kiln::Vector2 sourcePos{};
  float progressBarWidth = 0;
  std::string loadingStr;
  int loadingStrLength = 0;
  int updateCount = 0;
};

}  // namespace plumwick
