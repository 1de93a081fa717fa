/*
 * Runs the video page and the end card one after the other and owns the step between them. SetData
 * gives both pages the same play action, and the end card a closing action that tells the bridge
 * and destroys the panel. ShowEndCard swaps the pages once.
 */
#include "promotion/panels/interstitial_video_panel.h"

#include "bridge/system_requests.h"
#include "promotion/panels/interstitial_replies.h"

namespace plumwick {

using namespace kiln;

void InterstitialVideoPanel::OnEnable() {
  // Without this check a later enable would bring the video page back and hide the end card.
  if (isStarted_) return;
  isStarted_ = true;
  if (videoPanel) videoPanel->Object().SetActive(true);
  if (finalPanel) finalPanel->Object().SetActive(false);
}

void InterstitialVideoPanel::SetData(std::shared_ptr<DisplayInterstitialModel> model) {
  if (!model) return;
  model_ = model;
  const Action play{this, [this] { OnClickPlay(); }};
  if (videoPanel) {
    const Action endCard{this, [this] { ShowEndCard(); }};
    // The same action serves as the finished and the skip action, so each way the video page can
    // end leads to the end card.
    videoPanel->SetData(model, endCard, endCard, play);
  }
  if (finalPanel) {
    finalPanel->SetData(model,
                        {this,
                         [this] {
                           // Only the first close feeds the reply and destroys the object.
                           if (isClosed_) return;
                           isClosed_ = true;
                           InterstitialReplies::Feed(InterstitialReplies::kClosed);
                           Object().Destroy();
                         }},
                        play);
  }
}

void InterstitialVideoPanel::ShowEndCard() {
  if (hasShownEndCard_) return;
  hasShownEndCard_ = true;
  InterstitialReplies::Feed(InterstitialReplies::kClosed);
  if (videoPanel) videoPanel->Object().SetActive(false);
  if (finalPanel) finalPanel->Object().SetActive(true);
}

void InterstitialVideoPanel::OnClickPlay() {
  // Both pages report the click themselves before they call this, so here the link is just logged
  // and opened.
  if (!model_) return;
  LogInfo("OpenURL:<color=blue>{}</color>", model_->appLink);
  ZNUtils::OpenURL(model_->appLink, false);
}

void InterstitialVideoPanel::Describe(Class<InterstitialVideoPanel>& c) {
  c.Field("videoPanel", &InterstitialVideoPanel::videoPanel, kSaved | kScript)
      .Field("finalPanel", &InterstitialVideoPanel::finalPanel, kSaved | kScript)
      .Field("bgImage", &InterstitialVideoPanel::bgImage, kSaved | kScript)
      .Method("SetData", &InterstitialVideoPanel::SetData)
      .Names({"model"})
      .Method("OnClickPlay", &InterstitialVideoPanel::OnClickPlay);
}

KILN_CLASS(InterstitialVideoPanel);

}  // namespace plumwick
