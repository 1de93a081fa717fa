#pragma once

#include "kiln/ui/raw_image.h"
#include "promotion/ui/web_image.h"
#include "promotion/wire/display_records.h"

namespace plumwick {

/// The picture house interstitial: the picture slides up, and a tap on it or on the download button opens the
/// promoted app and closes the panel, as the close button does. It tells the bridge it closed once, however many
/// taps come.
class InterstitialPicPanel : public kiln::Component {
 public:
  static constexpr float kSlideSeconds = 0.2f;
  static constexpr float kHiddenY = -1000;
  static constexpr char kTweenName[] = "common_move";

  kiln::Ref<kiln::Graphic> close, download;
  kiln::Ref<WebImage> image;
  kiln::Ref<kiln::RawImage> button_en, button_zh;
  kiln::Ref<kiln::UiRect> container, mask;
  kiln::Action onClickPlay, onClickClose;

  void SetData(std::shared_ptr<DisplayInterstitialModel> model);

  static void Describe(kiln::Class<InterstitialPicPanel>& c);

 private:
  void OnFirstFrame() override;
  void StartClosing();
  kiln::Routine Close();

  std::shared_ptr<DisplayInterstitialModel> model_;
  bool isClosing_ = false;
};

}  // namespace plumwick
