/*
 * Fills the coin offer from its arguments, opens it, and keeps the get button in step with whether
 * a reward video can be played. Show sets the picture, texts and callback before Open, and
 * SetupRoutine wires both buttons and the shared event for closed videos. OnUpdate polls
 * readiness, OnClickGet checks it again and starts the video, and the result comes back through
 * the event, which OnTeardown has to leave.
 */
#include "panels/coins/claim_coin_script.h"

#include "bridge/ads.h"
#include "core/gameplay/picture_helpers.h"
#include "core/text/i18n.h"
#include "input/events/event_trigger_listener.h"
#include "kiln/tween/tweens.h"
#include "panels/base/panel_show.h"

namespace plumwick {

// Builds a new bundle from the current fields on each call, so a change made to one bundle reaches
// the next only if it is copied back to the panel.
VideoOffer ClaimCoinScript::Offer() { return {getBtn, videoIcon, btnText, btnText1, btnText2, getBtnAnim}; }

void ClaimCoinScript::Show(std::shared_ptr<kiln::Texture> coinTex, kiln::Callback<void(int)> onVideoPlayedCallback,
                           int count, kiln::Ref<kiln::Transform> tran) {
  mOrigin = tran;
  // The labels start in the not-ready state, and OnUpdate then sets them from the real one.
  Offer().SetLabels(false);
  // At its own size, unless that is more than the room the template gives it, which it then fills in its shape.
  const kiln::Vector2 room = coinIcon->GetRect().Size();
  // The room must be read before this point, because SetNativeSize replaces the template's size
  // with the texture's own.
  coinIcon->texture = std::move(coinTex);
  coinIcon->SetNativeSize();
  const kiln::Vector2 native = coinIcon->GetRect().Size();
  // In a room of 200 by 200, a 400 by 200 picture is too wide and becomes 200 by 100, while one of
  // 100 by 50 keeps its size.
  if (coinIcon->texture && (native.x > room.x || native.y > room.y))
    coinIcon->GetRect().SetSize(Extensions::BestFit(*coinIcon->texture, room.x, room.y).Size());
  OnVideoPlayed = std::move(onVideoPlayedCallback);
  coinText->text = I18N::Get("WANT_MORE_COINS");
  coinText->font = countText->font = I18N::Font(true);
  countText->text = "+" + std::to_string(count);
  Open(tran);
}

kiln::Routine ClaimCoinScript::SetupRoutine() {
  // Hidden until OnOpenReady, so the button cannot be clicked while the panel is still opening.
  getBtn->Object().SetActive(false);
  const kiln::Ref<EventTriggerListener> thanks = EventTriggerListener::Get(&closeTextBtn->Object());
  // Cleared first so that a second run would not leave two handlers on one click.
  thanks->OnKilnClick->RemoveAllListeners();
  closeTextBtn->text = I18N::Get("NO_THANKS");
  closeTextBtn->font = I18N::Font(true);
  thanks->OnKilnClick->AddListener({this, [this] {
                                      // A further tap while the panel closes would restart the
                                      // shake and call Close again.
                                      if (IsClosing()) return;
                                      // The growing tween may still be waiting or running, and
                                      // would fight the shake over the same scale.
                                      kiln::Tweens::Kill(&closeTextBtn->GetTransform());
                                      kiln::Tweens::ShakeScale(closeTextBtn->GetTransform(), 1.1f, 0.3f, 2, 0);
                                      Close();
                                    }});
  closeTextBtn->GetTransform().SetLocalScale(kiln::Vector3(0));
  // The label stays at zero scale for 2 seconds, then grows past full size a little and settles
  // there.
  kiln::Tweens::Scale(closeTextBtn->GetTransform(), kiln::Vector3(1), 0.3f)->Eased(kiln::Ease::kBackOut)->After(2);
  const kiln::Ref<EventTriggerListener> get = EventTriggerListener::Get(&getBtn->Object());
  get->OnKilnClick->RemoveAllListeners();
  get->OnKilnClick->AddListener({this, [this] { OnClickGet(); }});
  VideoOffer offer = Offer();
  offer.StartPulse();
  // StartPulse leaves its tween in this local bundle; without the copy, later calls of Offer would
  // not carry it.
  getBtnAnim = offer.pulse;
  ZNUtils::Events().OnGetFreeRewardVideoClose.Add(
      this, [this](const std::string& key, int rewarded) { OnFreeRewardVideoClose(key, rewarded); });
  co_await BasePanel::SetupRoutine();
}

void ClaimCoinScript::OnOpenReady() { getBtn->Object().SetActive(true); }

void ClaimCoinScript::OnUpdate() {
  // Asked on every update, since a video can become ready or be used up while the panel is open.
  const bool ready = ZNUtils::IsGetFreeRewardVideoReady(false, "");
  const VideoOffer offer = Offer();
  offer.SetLabels(ready);
  Offer().Show(ready, false);
}

void ClaimCoinScript::OnTeardown() { ZNUtils::Events().OnGetFreeRewardVideoClose.Remove(kiln::Owner(this)); }

void ClaimCoinScript::OnClickGet() {
  if (IsClosing() || !ZNUtils::IsGetFreeRewardVideoReady(false, "")) return;
  // The owner hears of the start before the video is requested.
  OnStartPlayGetFreeRewardVideo();
  ZNUtils::PlayGetFreeRewardVideo(mClaimCoin, true);
}

void ClaimCoinScript::OnFreeRewardVideoClose(const std::string& getFreeLockKey, int /*rewarded*/) {
  // The answer comes from the unlock state of the key, not from the event's second argument.
  OnVideoPlayed(ZNUtils::IsGetFreeUnlocked(getFreeLockKey) ? 1 : 0);
}

void ClaimCoinScript::Describe(kiln::Class<ClaimCoinScript>& c) {
  using T = ClaimCoinScript;
  // Widgets are saved with the template and open to scripts; the two callbacks are given at run
  // time, so they get kScript alone.
  constexpr unsigned kTemplate = kSaved | kScript;
  c.Base<BasePanel>()
      .Field("getBtn", &T::getBtn, kTemplate)
      .Field("btnText", &T::btnText, kTemplate)
      .Field("btnText1", &T::btnText1, kTemplate)
      .Field("btnText2", &T::btnText2, kTemplate)
      .Field("countText", &T::countText, kTemplate)
      .Field("coinText", &T::coinText, kTemplate)
      .Field("closeTextBtn", &T::closeTextBtn, kTemplate)
      .Field("videoIcon", &T::videoIcon, kTemplate)
      .Field("coinIcon", &T::coinIcon, kTemplate)
      .Field("OnVideoPlayed", &T::OnVideoPlayed, kScript)
      .Field("OnStartPlayGetFreeRewardVideo", &T::OnStartPlayGetFreeRewardVideo, kScript)
      .Method("Show", &T::Show, kScript)
      .Names({"coinTex", "onVideoPlayedCallback", "count", "tran"})
      .Defaults(kiln::Value());
}

KILN_CLASS(ClaimCoinScript);

namespace ClaimCoinManager {

kiln::Ref<ClaimCoinScript> Show(bool isLandscape, std::shared_ptr<kiln::Texture> coinTex, int coinCount,
                                kiln::Callback<void(int)> onVideoPlayed, kiln::Ref<kiln::Canvas> renderCanvas,
                                kiln::Ref<kiln::Transform> tran) {
  const kiln::Ref<ClaimCoinScript> panel = PanelShow::Instantiate<ClaimCoinScript>(
      isLandscape ? "ClaimCoinL" : "ClaimCoinP", PanelShow::CanvasOr(renderCanvas), {0, 20, 0});
  // The panel's own Show takes the callback before the count, the reverse of this function's
  // order.
  panel->Show(std::move(coinTex), std::move(onVideoPlayed), coinCount, tran);
  return panel;
}

}  // namespace ClaimCoinManager

KILN_NAMESPACE(ClaimCoinManager, [](kiln::Namespace& c) {
  // The two empty defaults belong to the last arguments, renderCanvas and tran.
  c.Summary("Opens the panel that offers coins for a reward video; its callback hears 1 or 0 after each video")
      .Static("Show", &ClaimCoinManager::Show)
      .Names({"isLandscape", "coinTex", "coinCount", "onVideoPlayed", "renderCanvas", "tran"})
      .Defaults(kiln::Value(), kiln::Value());
});

}  // namespace plumwick
