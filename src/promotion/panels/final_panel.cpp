/*
 * Fills the end card from an interstitial's model and turns taps on it into the two actions its
 * owner passes in. SetData stores the model and the actions, and OnEnable wires the taps once. The
 * handlers look at those members only when a tap comes, so the wiring doesn't need the data to be
 * there yet.
 */
#include "promotion/panels/final_panel.h"

#include "core/g.h"
#include "core/text/i18n.h"
#include "input/buttons/press_and_release.h"
#include "promotion/panels/interstitial_replies.h"
#include "promotion/panels/promotion_pictures.h"

namespace plumwick {

using namespace kiln;

void FinalPanel::SetData(std::shared_ptr<DisplayInterstitialModel> model, Action close, Action play) {
  // A null model returns before anything is stored, so the texts, the pictures and both actions
  // stay as they were.
  if (!model) return;
  model_ = model;
  if (gameName) gameName->text = model->gameName;
  if (gameDesc) gameDesc->text = model->gameDesc;
  if (gameIcon) ShowCachedPicture(*gameIcon, model->gameIconUrl);
  if (bgImage) ShowCachedPicture(*bgImage, model->bgUrl);
  onClickClose = std::move(close);
  onClickPlay = std::move(play);
}

void FinalPanel::OnEnable() {
  // A later enable must not attach the tap handlers a second time.
  if (isWired_) return;
  isWired_ = true;
  if (playText) playText->text = I18N::Get("TAP_TO_PLAY");
  if (closeBtn) {
    Extensions::OnUpClick(&closeBtn->Object(),
                          {this, [this](Ref<SceneObject>, std::shared_ptr<PointerEvent>) { onClickClose(); }});
  }
  // The background counts as a play button too, so a tap on either is reported as a click and then
  // runs the play action. Without a model just the report is left out.
  for (const Ref<Graphic>& player : {Ref<Graphic>(playBtn), Ref<Graphic>(bgImage)}) {
    if (!player) continue;
    Extensions::OnUpClick(&player->Object(),
                          {this,
                           [this](Ref<SceneObject>, std::shared_ptr<PointerEvent>) {
                             if (model_) InterstitialReplies::Report(*model_, G::AD_ACTION_CLICK);
                             onClickPlay();
                           }},
                          false);
  }
}

void FinalPanel::Describe(Class<FinalPanel>& c) {
  c.Field("bgImage", &FinalPanel::bgImage, kSaved | kScript)
      .Field("gameIcon", &FinalPanel::gameIcon, kSaved | kScript)
      .Field("gameName", &FinalPanel::gameName, kSaved | kScript)
      .Field("gameDesc", &FinalPanel::gameDesc, kSaved | kScript)
      .Field("playBtn", &FinalPanel::playBtn, kSaved | kScript)
      .Field("playText", &FinalPanel::playText, kSaved | kScript)
      .Field("closeBtn", &FinalPanel::closeBtn, kSaved | kScript)
      .Field("onClickClose", &FinalPanel::onClickClose)
      .Field("onClickPlay", &FinalPanel::onClickPlay)
      .Method("SetData", &FinalPanel::SetData)
      .Names({"model", "onClickClose", "onClickPlay"});
}

KILN_CLASS(FinalPanel);

}  // namespace plumwick
