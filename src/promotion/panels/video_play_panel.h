#pragma once

#include "kiln/media/ui_video.h"
#include "kiln/ui/image.h"
#include "kiln/ui/text/text.h"
#include "promotion/ui/web_image.h"
#include "promotion/wire/display_records.h"

namespace plumwick {

/// The video interstitial's video page: a countdown from the page's start to the video's duration, a mute toggle, a
/// skip button after the model's delay, and taps on the video that open the promoted app. A playback error, or a
/// video that tells no duration within kLongestWaitForDuration, takes the failure path: reply 121 and the skip.
class VideoPlayPanel : public kiln::Component {
 public:
  static constexpr float kLongestWaitForDuration = 10;
  static constexpr char kCountdownStart[] = "30";

  kiln::Ref<kiln::UiVideo> video;
  kiln::Ref<kiln::Image> timeBtn, soundBtn, soundBtnMark, skipBtn, playBtn;
  kiln::Ref<kiln::Text> timeText, skipText, gameName, gameDesc, playText;
  kiln::Ref<kiln::Graphic> blockBtn;
  kiln::Ref<WebImage> gameIcon;
  float duration = 0;
  float startTime = 0;
  float t = 0;
  std::string videoUrl;
  float videoSkipDelay = 0;
  bool isInited = false;
  kiln::Action onVideoFinished, onClickSkip, onClickPlay;

  void SetData(std::shared_ptr<DisplayInterstitialModel> model, kiln::Action onVideoFinished, kiln::Action onClickSkip,
               kiln::Action onClickPlay);

  static void Describe(kiln::Class<VideoPlayPanel>& c);

 private:
  void OnFirstFrame() override;
  void OnUpdate() override;
  void Fail(const std::string& why);
  void Finish();
  kiln::Ref<kiln::MediaPlayer> Player() const;

  std::shared_ptr<DisplayInterstitialModel> model_;
  bool hasEnded_ = false;
};

}  // namespace plumwick
