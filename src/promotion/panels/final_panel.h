#pragma once

#include "kiln/ui/image.h"
#include "kiln/ui/text/text.h"
#include "promotion/ui/web_image.h"
#include "promotion/wire/display_records.h"

namespace plumwick {

/// The video interstitial's end card: a background picture, the game's icon, name and description, a play button and
/// a close button.
class FinalPanel : public kiln::Component {
 public:
  kiln::Ref<WebImage> bgImage, gameIcon;
  kiln::Ref<kiln::Text> gameName, gameDesc, playText;
  kiln::Ref<kiln::Image> playBtn, closeBtn;
  kiln::Action onClickClose, onClickPlay;

  void SetData(std::shared_ptr<DisplayInterstitialModel> model, kiln::Action onClickClose, kiln::Action onClickPlay);

  static void Describe(kiln::Class<FinalPanel>& c);

 private:
  void OnEnable() override;

  std::shared_ptr<DisplayInterstitialModel> model_;
  bool isWired_ = false;
};

}  // namespace plumwick
