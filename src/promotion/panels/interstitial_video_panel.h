#pragma once

#include "promotion/panels/final_panel.h"
#include "promotion/panels/video_play_panel.h"

namespace plumwick {

/// The video house interstitial: the video page, then the end card after the video ends, is skipped or fails. It
/// tells the bridge it closed twice: when the video page gives way, and when the end card closes.
class InterstitialVideoPanel : public kiln::Component {
 public:
  kiln::Ref<VideoPlayPanel> videoPanel;
  kiln::Ref<FinalPanel> finalPanel;
  kiln::Ref<WebImage> bgImage;

  void SetData(std::shared_ptr<DisplayInterstitialModel> model);

  /// Opens the promoted app; the panel stays.
  void OnClickPlay();

  std::shared_ptr<DisplayInterstitialModel> Model() const { return model_; }

  static void Describe(kiln::Class<InterstitialVideoPanel>& c);

 private:
  void OnEnable() override;
  void ShowEndCard();

  std::shared_ptr<DisplayInterstitialModel> model_;
  bool hasShownEndCard_ = false;
  bool isClosed_ = false;
  bool isStarted_ = false;
};

}  // namespace plumwick
