/*
 * Drives the look of a reward-video button, whose badge, sprite, labels and pulse change together
 * with readiness. Show keeps no flag of its own but reads the present look back from the badge's
 * texture name, so an unforced call in every frame loads nothing while that look is right.
 * StartPulse goes before a forced Show, which can only pause or resume a pulse that exists.
 */
#include "panels/base/video_offer.h"

#include "core/text/i18n.h"
#include "kiln/assets/resources.h"
#include "kiln/graphics/textures/sprite.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/tween/tweens.h"

namespace plumwick {

namespace {
constexpr kiln::Color kReadyColor{0.67f, 0.396f, 0.09f, 1};
constexpr kiln::Color kWaitingColor{0.286f, 0.286f, 0.286f, 1};

// Keeps the label's own alpha, so that a recolour doesn't bring back a label that has been faded.
kiln::Color Keeping(const kiln::Color& color, const kiln::Text& text) {
  return {color.r, color.g, color.b, text.color.a};
}
}  // namespace

void VideoOffer::StartPulse() {
  if (pulse) pulse->Kill();
  if (!button) return;
  kiln::Transform& transform = button->GetTransform();
  // With other scale tweens gone and the scale back at 1, the pulse swings between 1 and 1.2. A
  // start from a scale caught in mid-swing would make that its lower end.
  kiln::Tweens::Kill(&transform);
  transform.SetLocalScale(kiln::Vector3(1));
  pulse = kiln::Tweens::Scale(transform, kiln::Vector3(kPulseScale), kPulseSeconds)
              ->Eased(kiln::Ease::kLinear)
              ->Yoyo(kiln::Tween::kForever);
}

void VideoOffer::Show(bool isReady, bool force) {
  if (!badge) return;
  const std::string shown = badge->texture ? badge->texture->name : "";
  const bool isChinese = I18N::isChinese();
  // In Chinese with no video the path loaded below ends in "ads_s_cn" and holds both marks. In
  // English with a video it ends in "ads" and holds neither.
  const bool showsChinese = shown.find("_cn") != std::string::npos;
  const bool showsWaiting = shown.find("_s") != std::string::npos;
  if (!force && badge->texture && showsChinese == isChinese && showsWaiting == !isReady) return;
  badge->texture = kiln::Resources::Load<kiln::Texture>(std::string("ClaimCoin/ads") + (isReady ? "" : "_s") +
                                                        (isChinese ? "_cn" : ""));
  SetLabels(isReady);
  if (pulse) isReady ? pulse->Resume() : pulse->Pause();
  if (button) button->sprite = kiln::Resources::Load<kiln::Sprite>(isReady ? "ClaimCoin/f04" : "ClaimCoin/f03");
}

void VideoOffer::SetLabels(bool isReady) const {
  const std::shared_ptr<kiln::Font> bold = I18N::Font(true);
  for (const kiln::Ref<kiln::Text>& label : {status, line1, line2})
    if (label) label->font = bold;
  if (isReady) {
    if (status) status->text.clear();
    if (line1) {
      line1->text = I18N::Get("GET_FREE1");
      line1->color = Keeping(kReadyColor, *line1);
    }
    if (line2) {
      line2->text = I18N::Get("GET_FREE2");
      line2->color = line1 ? line1->color : kReadyColor;
    }
  } else {
    if (status) {
      status->text = I18N::Get("CONNECTING");
      status->color = Keeping(kWaitingColor, *status);
    }
    if (line1) line1->text.clear();
    if (line2) line2->text.clear();
  }
}

}  // namespace plumwick
