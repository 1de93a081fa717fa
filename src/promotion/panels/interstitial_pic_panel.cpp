/*
 * Slides a picture panel in, opens the promoted app on a tap and slides the panel out before
 * destroying it. SetData fills the widgets, builds the two actions and starts the entry slide,
 * while OnFirstFrame wires the taps that use them. Both ways out meet in StartClosing, whose flag
 * lets Close run once.
 */
#include "promotion/panels/interstitial_pic_panel.h"

#include "bridge/system_requests.h"
#include "core/g.h"
#include "core/text/i18n.h"
#include "input/buttons/press_and_release.h"
#include "kiln/tween/tweens.h"
#include "promotion/panels/interstitial_replies.h"
#include "promotion/panels/promotion_pictures.h"

namespace plumwick {

using namespace kiln;

void InterstitialPicPanel::OnFirstFrame() {
  if (close) {
    Extensions::OnUpClick(&close->Object(),
                          {this, [this](Ref<SceneObject>, std::shared_ptr<PointerEvent>) { StartClosing(); }});
  }
  for (const Ref<Graphic>& opener : {Ref<Graphic>(image), download}) {
    if (!opener) continue;
    Extensions::OnUpClick(&opener->Object(), {this, [this](Ref<SceneObject>, std::shared_ptr<PointerEvent>) {
                                                // StartClosing has the same check, but it would come
                                                // too late here: a second tap during the closing
                                                // slide would already have reported a click and
                                                // opened the link again.
                                                if (isClosing_) return;
                                                onClickPlay();
                                                StartClosing();
                                              }});
  }
}

void InterstitialPicPanel::SetData(std::shared_ptr<DisplayInterstitialModel> model) {
  if (!model) return;
  model_ = model;
  // The action holds the model itself by shared pointer, so it keeps working on this model
  // whatever model_ holds later.
  onClickPlay = {this, [model] {
                   InterstitialReplies::Report(*model, G::AD_ACTION_CLICK);
                   LogInfo("OpenURL:<color=blue>{}</color>", model->appLink);
                   ZNUtils::OpenURL(model->appLink, false);
                 }};
  onClickClose = {this, [this] { Object().Destroy(); }};
  // The mask is on while the panel slides in, and the slide's completion below takes it off again.
  if (mask) mask->Object().SetActive(true);
  if (image) ShowCachedPicture(*image, model->pictureId);
  const bool isChinese = I18N::isChinese();
  if (button_en) button_en->Object().SetActive(!isChinese);
  if (button_zh) button_zh->Object().SetActive(isChinese);
  if (container) {
    // Scale and position are reset first, since the anchored position set after them is the
    // slide's starting point: from y = -1000 to 0 in 0.2 seconds.
    container->GetTransform().SetLocalScale(Vector3(1));
    container->GetTransform().SetLocalPosition(Vector3(0));
    container->SetAnchoredPosition({0, kHiddenY});
    Tweens::SlideY(*container, 0, kSlideSeconds)
        ->Eased(Ease::kCubicOut)
        ->Named(kTweenName)
        ->OnComplete({this, [this] {
                        if (mask) mask->Object().SetActive(false);
                      }});
  }
  InterstitialReplies::Report(*model, G::AD_ACTION_SHOW, false);
}

void InterstitialPicPanel::StartClosing() {
  if (isClosing_) return;
  // Set before the routine starts, so that another tap during the slide can't start a second one.
  isClosing_ = true;
  StartRoutine(Close());
}

Routine InterstitialPicPanel::Close() {
  // The bridge hears of the closing before the slide, not after it.
  InterstitialReplies::Feed(InterstitialReplies::kClosed);
  if (container) {
    const TweenHandle slide =
        Tweens::SlideY(*container, kHiddenY, kSlideSeconds)->Eased(Ease::kCubicIn)->Named(kTweenName);
    co_await slide;
  }
  // This destroys the panel's object, so it has to wait until the slide is over.
  onClickClose();
}

void InterstitialPicPanel::Describe(Class<InterstitialPicPanel>& c) {
  using P = InterstitialPicPanel;
  c.Field("close", &P::close, kSaved | kScript)
      .Field("download", &P::download, kSaved | kScript)
      .Field("image", &P::image, kSaved | kScript)
      .Field("button_en", &P::button_en, kSaved | kScript)
      .Field("button_zh", &P::button_zh, kSaved | kScript)
      .Field("container", &P::container, kSaved | kScript)
      .Field("mask", &P::mask, kSaved | kScript)
      .Field("onClickPlay", &P::onClickPlay)
      .Field("onClickClose", &P::onClickClose)
      .Method("SetData", &P::SetData)
      .Names({"model"});
}

KILN_CLASS(InterstitialPicPanel);

}  // namespace plumwick
