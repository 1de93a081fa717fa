/*
 * Runs the daily bonus panel from its opening to its own destruction. Opening shows the days page
 * while a day is left, or the box page once the fifth day is stored; both pages give a first gift,
 * offer another for a reward video and then close. A claim is stored and reported at once, and
 * routines play its animation afterwards. The panel mask goes up when such a stretch begins and
 * comes down when the player may act again. mTheGift follows the gift to be handed on, which
 * DoPanelClose does just before the panel goes.
 */
#include "panels/bonus/daily_bonus_main_script.h"

#include "bridge/ads.h"
#include "core/gameplay/picture_helpers.h"
#include "core/text/i18n.h"
#include "input/events/event_trigger_listener.h"
#include "input/layout/ui_orientation_layout.h"
#include "kiln/assets/resources.h"
#include "kiln/audio/sound_clip.h"
#include "kiln/audio/sound_source.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/tween/tweens.h"
#include "kiln/ui/canvas.h"
#include "panels/bonus/effect_sorting.h"

namespace plumwick {

namespace {
constexpr int kParticleOrder = 200;
constexpr float kFadeSeconds = 0.5f;
constexpr float kLootWait = 2.2f;
constexpr float kThanksWait = 2;
constexpr float kMoreIdleWait = 0.6f;
constexpr float kBoxIdleWait = 1.3f;
constexpr kiln::Vector3 kDayFingerOffset{0.3f, -0.4f, 0};
constexpr kiln::Vector3 kMoreFingerOffsetLandscape{2.4f, -0.2f, 0};
constexpr kiln::Vector3 kMoreFingerOffsetPortrait{1.0f, -0.2f, 0};

/// Replaces every listener of the object's click.
void SetClickAction(kiln::Component& owner, const kiln::Ref<kiln::Graphic>& graphic, std::function<void()> action) {
  if (!graphic) return;
  const kiln::Ref<EventTriggerListener> listener = EventTriggerListener::Get(&graphic->Object());
  listener->OnKilnClick->RemoveAllListeners();
  listener->OnKilnClick->AddListener({&owner, std::move(action)});
}

void SetAlpha(const kiln::Ref<kiln::Graphic>& graphic, float alpha) {
  if (graphic) graphic->color.a = alpha;
}

void FadeOut(const kiln::Ref<kiln::Graphic>& graphic) {
  if (graphic) kiln::Tweens::Fade(*graphic, 0, kFadeSeconds);
}

void Pulse(kiln::Transform& transform, float scale) {
  kiln::Tweens::Scale(transform, kiln::Vector3(scale), 1)->Eased(kiln::Ease::kSineInOut)->Yoyo(kiln::Tween::kForever);
}
}  // namespace

void DailyBonusMainScript::OnCreate() {
  Object().GetOrAddComponent<kiln::SoundSource>();
  getOffer_ = {getMoreBtn, videoIcon, btnText, btnText1, btnText2, nullptr};
  boxOffer_ = {boxGetMoreBtn, boxVideoIcon, boxBtnText, boxBtnText1, boxBtnText2, nullptr};
}

void DailyBonusMainScript::OnUpdate() {
  FollowTheTurn();
  // Readiness can change at any time, so it is asked in each frame. The call is unforced, and
  // VideoOffer::Show returns early while the look is right.
  UpdateState(false);
}

// The template's layout has turned with the screen, in the frame before this one: the gifts take the new orientation's
// room, and the finger goes back to what it points at, which has moved.
void DailyBonusMainScript::FollowTheTurn() {
  const kiln::Ref<UiOrientationLayout> layout = Object().GetComponent<UiOrientationLayout>();
  // Goes on only when the layout and the stored orientation differ, so the steps below run once
  // for each turn.
  if (!layout || layout->IsWide() == isLandscape) return;
  isLandscape = layout->IsWide();
  const kiln::Ref<kiln::Transform> target = fingerHint ? fingerHint->Target() : nullptr;
  // Without a target there is no finger to move, but isLandscape is already up to date, so
  // GiftBound and MoreFingerOffset answer for the new orientation.
  if (!target) return;
  const bool isAtMore = (getMoreBtn && target == &getMoreBtn->GetTransform()) ||
                        (boxGetMoreBtn && target == &boxGetMoreBtn->GetTransform());
  const bool isAtDay = theDay && theDay->item && target == &theDay->item->GetTransform();
  // Each target gets the offset it was first given for its kind. Any other target, such as the
  // gift box, gets none.
  fingerHint->PlaceAgain(isAtMore ? MoreFingerOffset() : isAtDay ? kDayFingerOffset : kiln::Vector3());
}

// The event is shared and not the panel's own, so the listener that Opening adds is taken off by
// its owner when the panel goes.
void DailyBonusMainScript::OnTeardown() { ZNUtils::Events().OnGetFreeRewardVideoClose.Remove(kiln::Owner(this)); }

// The name is kept as well as applied, because the day cells, the effects and the days page's
// canvas ask for it later, when they are shown.
void DailyBonusMainScript::SetLayerName(const std::string& name) {
  _layerName = name;
  for (const kiln::Ref<kiln::Canvas>& canvas : Object().GetComponentsInChildren<kiln::Canvas>())
    canvas->sortingLayer = name;
}

void DailyBonusMainScript::SetCamera(kiln::Ref<kiln::Camera> camera) {
  if (const kiln::Ref<kiln::Canvas> canvas = Object().GetComponent<kiln::Canvas>()) canvas->camera = camera;
}

// Wraps the running count round the list, so the gifts repeat: with 3 icons a count of 4 gives 1.
// An empty list gives 0, since the remainder would otherwise divide by zero.
int DailyBonusMainScript::BoxOpenIndex() const {
  return boxGiftIcons.empty() ? 0 : mToOpenIndex % static_cast<int>(boxGiftIcons.size());
}

kiln::Vector2 DailyBonusMainScript::GiftBound() const {
  return isLandscape ? DailyBonusConst::ITEM_BOUND : DailyBonusConst::ITEM_BOUND_PORTRAIT;
}

void DailyBonusMainScript::ShowPanelMask(bool isShown) {
  if (panelMask) panelMask->Object().SetActive(isShown);
}

// The panel has one sound source, and a clip asked for while another plays is dropped, not queued.
// Of two sounds close together the first wins: the "bling1" of a box gift is not heard if the
// tap's "Common_021" is still playing.
void DailyBonusMainScript::PlaySound(const std::string& clipName) {
  const kiln::Ref<kiln::SoundSource> source = Object().GetComponent<kiln::SoundSource>();
  const std::shared_ptr<kiln::SoundClip> clip = kiln::Resources::Load<kiln::SoundClip>("Sounds/" + clipName);
  if (!source || !clip || source->IsPlaying()) return;
  source->SetClip(clip);
  source->SetVolume(1);
  source->SetLoop(false);
  source->Play();
}

kiln::Routine DailyBonusMainScript::Opening() {
  // Hidden by its scale until StartPulse sets that to 1, after a day's gift has landed.
  getMoreBtn->GetTransform().SetLocalScale(kiln::Vector3(0));
  ShowPanelMask(true);
  PlaySound(DailyBonusConst::GetSoundName(DailyBonusConst::AUDIO_COME_TOMORROW));
  // Days count from 0, so only a stored 4, the fifth day, leads to the box page. A stored 3 still
  // has one day to give.
  if (DailyBonusConst::GotDayInx() > DailyBonusConst::kDayCount - 2)
    co_await DoBoxPanel();
  else
    co_await DoDaysPanel();
  ShowPanelMask(false);
  co_await kiln::NextFrame();
  // Listening starts after the page's entrance, so a video that closes during the entrance isn't
  // handled here.
  ZNUtils::Events().OnGetFreeRewardVideoClose.Add(
      this, [this](const std::string& key, int rewarded) { OnFreeRewardVideoClose(key, rewarded); });
  OnPanelOpen();
}

// Brings the cells in one after another. Each Show is started and not awaited, so a cell still
// animates while the next begins, and five cells take 1.25 seconds. `itemIcons` needs an entry for
// each cell, and there can be no more cells than named days, or GetNameOfDay throws.
kiln::Routine DailyBonusMainScript::DoDaysPanel() {
  dayPanel->Object().SetActive(true);
  kiln::Transform& pageRoot = dayPanel->GetTransform();
  if (pageRoot.ChildCount() > 0)
    if (const kiln::Ref<kiln::Canvas> canvas = pageRoot.Child(0).Object().GetComponent<kiln::Canvas>())
      canvas->sortingLayer = LayerName();
  panelTitle->text = DailyBonusConst::PanelTitle();
  thanksBtn->text = DailyBonusConst::BtnThanksText();
  panelTitle->font = thanksBtn->font = DailyBonusConst::GetFont();
  SetPanelBtnActions(closeBtn, thanksBtn, getMoreBtn, true);
  // The buttons have their actions by now but stay inactive until OnDayGiftFinishMove turns them
  // on.
  for (const kiln::Ref<kiln::SceneObject>& object :
       {giftPanel, kiln::Ref<kiln::SceneObject>(&closeBtn->Object()),
        kiln::Ref<kiln::SceneObject>(&thanksBtn->Object()), kiln::Ref<kiln::SceneObject>(&getMoreBtn->Object())})
    object->SetActive(false);
  for (int i = 0; i < static_cast<int>(days.size()); ++i) {
    const ItemState state = DailyBonusConst::GetItemState(i);
    if (state == ItemState::PreGot) theDay = days[i];
    StartRoutine(days[i]->Show(
        LayerName(), I18N::Font(true), DailyBonusConst::GetNameOfDay(i), DailyBonusConst::GetNameOfDayColor(i),
        itemIcons[i], state, blockBg, itemBg, giftRoot, {this, [this] { OnDayClaim(); }},
        [this] { return OnDayGiftFinishMove(); }, nullptr));
    co_await DailyBonusConst::QuarterSecond();
  }
  // Once today's claim has been made no cell is PreGot, and the finger gets no target.
  if (theDay) {
    // Already the gift that DoPanelClose will hand on, unless a video brings a later one.
    mTheGift = theDay->item;
    fingerHint->SetFingerClickTarget(&theDay->item->GetTransform(), kDayFingerOffset);
  }
  co_await kiln::NextFrame();
}

// The claimed cell calls this in the middle of its tap, before its gift takes off. The mask raised
// here stays until the landing routine has shown the buttons.
void DailyBonusMainScript::OnDayClaim() {
  ShowPanelMask(true);
  // The store goes first, because the lines below read it. When day 1 is claimed after day 0,
  // GotDayInx then gives 1, cell 1 becomes Got, and cell 2 becomes Normal because today is used
  // up.
  DailyBonusConst::SetItemGot();
  OnSaveGiftClaimed(DailyBonusConst::GotDayInx(), static_cast<int>(ClaimFrom::Day));
  for (int i = 0; i < static_cast<int>(days.size()); ++i) days[i]->SetState(DailyBonusConst::GetItemState(i));
  giftPanel->SetActive(true);
  PlaySound("bling1");
  fingerHint->HideFinger();
}

// The landing step of both kinds of flight, today's claim and a video's gift. DoGotEffect awaits
// it.
kiln::Routine DailyBonusMainScript::OnDayGiftFinishMove() {
  PlaySound(DailyBonusConst::GetSoundName(DailyBonusConst::AUDIO_CHEERS_GIFT));
  const bool isLastDay = DailyBonusConst::GotDayInx() >= static_cast<int>(days.size()) - 1;
  closeBtn->Object().SetActive(!isLastDay);
  thanksBtn->Object().SetActive(!isLastDay);
  getMoreBtn->Object().SetActive(!isLastDay);
  // After the fifth day there is no further day to offer for a video, so the panel closes by
  // itself and the buttons stay off.
  if (isLastDay) {
    co_await DoPanelClose();
    co_return;
  }
  // The pulse has to exist before the forced refresh, which pauses it while no video is ready. The
  // button was activated first because UpdateState passes over an inactive one.
  getOffer_.StartPulse();
  closeBtn->GetTransform().SetLocalScale(kiln::Vector3(0));
  UpdateState(true);
  SetAlpha(thanksBtn, 0);
  getMoreBtn->color = kiln::Color::White();
  PointFingerAtMore(getMoreBtn);
  // The video offer stands alone for two seconds. Then the thanks text fades in, and after that
  // the close button grows.
  co_await kiln::Seconds(kThanksWait);
  const kiln::TweenHandle appearing = kiln::Tweens::Fade(*thanksBtn, 1, kFadeSeconds);
  co_await appearing;
  kiln::Tweens::Scale(closeBtn->GetTransform(), kiln::Vector3(1), kFadeSeconds)->Eased(kiln::Ease::kBackOut);
  co_await kiln::NextFrame();
  // Ends the mask that the claim, or the video's close, has raised.
  ShowPanelMask(false);
}

// Gives the hint the same test of readiness that OnClickGetMore makes on a tap.
void DailyBonusMainScript::PointFingerAtMore(const kiln::Ref<kiln::Image>& more) {
  fingerHint->SetFingerClickTarget(&more->GetTransform(), MoreFingerOffset(), nullptr,
                                   {this, [] { return ZNUtils::IsGetFreeRewardVideoReady(false, ""); }});
}

kiln::Vector3 DailyBonusMainScript::MoreFingerOffset() const {
  return isLandscape ? kMoreFingerOffsetLandscape : kMoreFingerOffsetPortrait;
}

// The outcome doesn't come back here but through OnFreeRewardVideoClose, which finds the page by
// the key that was played. `isDays` chooses that key and the 0 or 1 reported at the start.
void DailyBonusMainScript::OnClickGetMore(bool isDays) {
  fingerHint->HideFinger();
  // Asked again at the tap, as a video may have gone since the button was last drawn. The finger
  // is hidden in either case.
  if (!ZNUtils::IsGetFreeRewardVideoReady(false, "")) return;
  ShowPanelMask(true);
  OnStartPlayGetFreeRewardVideo(isDays ? 0 : 1);
  ZNUtils::PlayGetFreeRewardVideo(isDays ? mDayGetFreeKey : mBoxGetFreeKey, true);
}

void DailyBonusMainScript::OnFreeRewardVideoClose(const std::string& getFreeLockKey, int /*rewarded*/) {
  // The key's unlock state decides about the gift; the `rewarded` argument isn't used.
  const bool unlocked = ZNUtils::IsGetFreeUnlocked(getFreeLockKey);
  OnVideoPlayed(unlocked ? 1 : 0);
  const bool isDayKey = getFreeLockKey == mDayGetFreeKey;
  // The leading 1 or 3 has the value of ClaimFrom::DayMore or ClaimFrom::BoxMore. The number after
  // it is the one before this video's gift is counted.
  if (isDayKey)
    OnVideoPlayedCallback(1, DailyBonusConst::GotDayInx(), unlocked);
  else
    OnVideoPlayedCallback(3, mToOpenIndex, unlocked);
  // A video that someone else asked for leaves the panel as it was.
  if (!isDayKey && getFreeLockKey != mBoxGetFreeKey) return;
  // A video that unlocked nothing gives no gift and hands the panel back to the player. A panel
  // already on its way out starts no new claim.
  if (!unlocked || isClosing_) {
    ShowPanelMask(false);
    return;
  }
  ShowPanelMask(true);
  fingerHint->HideFinger();
  if (isDayKey) {
    StartRoutine(DoReclaimDayGift());
  } else {
    // Moved on before DoBoxClaimGift, which picks the icon and the coins by this count: from 0,
    // the next video shows gift 1.
    ++mToOpenIndex;
    OnSaveGiftClaimed(mToOpenIndex, static_cast<int>(ClaimFrom::BoxMore));
    StartRoutine(DoBoxClaimGift(kMoreIdleWait));
  }
}

// Puts the last gift back into its cell, then claims the next day's and flies it. This moves the
// stored day on although today's claim is made: with day 1 claimed, the video claims day 2.
kiln::Routine DailyBonusMainScript::DoReclaimDayGift() {
  getMoreBtn->GetTransform().SetLocalScale(kiln::Vector3(0));
  const kiln::TweenHandle fading = kiln::Tweens::Fade(*thanksBtn, 0, 0.2f);
  co_await fading;
  co_await kiln::NextFrame();
  const int claimed = DailyBonusConst::GotDayInx();
  // Needs a claimed day and one after it. With five cells, 0 to 3 go on; -1 and 4 lift the mask
  // and end.
  if (claimed < 0 || claimed + 1 >= static_cast<int>(days.size())) {
    ShowPanelMask(false);
    co_return;
  }
  const kiln::Ref<BonusItemScript> last = days[claimed];
  kiln::Transform& picture = last->item->GetTransform();
  // Undoes what DoGotEffect did to the gift: its parent, place, size and sorting. That leaves the
  // target root free for the next gift.
  picture.SetParent(&last->itemBg->GetTransform(), false);
  picture.SetLocalPosition({0, 0, 0});
  last->item->GetRect().SetAnchoredPosition({0, 0});
  if (!last->item->texture) {
    ShowPanelMask(false);
    co_return;
  }
  // Back at the size the cell showed it at: the gift box's size would cover the cells beside it.
  last->item->GetRect().SetSizeDelta(Extensions::BestFit(*last->item->texture, last->itemBg->GetRect().Size().x,
                                                         last->itemBg->GetRect().Size().y, 0.95f)
                                         .Size());
  // Ends the order of its own that the flight gave the gift, so it is drawn with its cell again.
  if (const kiln::Ref<kiln::Canvas> canvas = last->item->Object().GetComponent<kiln::Canvas>())
    canvas->overrideSorting = false;
  const kiln::Ref<BonusItemScript> next = days[claimed + 1];
  // Stored before the flight, so the claim stands even when the panel goes away in the middle of
  // it.
  DailyBonusConst::SetItemGot();
  OnSaveGiftClaimed(DailyBonusConst::GotDayInx(), static_cast<int>(ClaimFrom::DayMore));
  // Set before the flight: when it is the fifth day, its landing closes the panel and hands this gift on.
  mTheGift = next->item;
  for (int i = 0; i < static_cast<int>(days.size()); ++i) days[i]->SetState(DailyBonusConst::GetItemState(i));
  // This wait takes in OnDayGiftFinishMove too, with its return of the buttons or, on the fifth
  // day, the panel's close.
  co_await next->DoGotEffect();
  ShowPanelMask(false);
}

// Pops the box in and binds its tap only when it stands. Opening's mask stays up for the whole of
// this routine, the two seconds at the end included.
kiln::Routine DailyBonusMainScript::DoBoxPanel() {
  boxPanelTitle->text = DailyBonusConst::PanelTitle();
  boxThanksBtn->text = DailyBonusConst::BtnThanksText();
  boxPanelTitle->font = boxThanksBtn->font = DailyBonusConst::GetFont();
  fingerHint->HideFinger();
  boxGiftRoot->Object().SetActive(false);
  boxPanel->SetActive(true);
  boxAnim->Object().SetActive(true);
  boxCloseBtn->Object().SetActive(false);
  boxThanksBtn->Object().SetActive(false);
  boxGetMoreBtn->Object().SetActive(false);
  boxAnim->GetTransform().SetLocalScale(kiln::Vector3(0));
  const kiln::TweenHandle popping =
      kiln::Tweens::Scale(boxAnim->GetTransform(), kiln::Vector3(0.8f), 0.3f)->Eased(kiln::Ease::kBackOut);
  co_await popping;
  SetClickAction(*this, boxAnim, [this] { OnClickGiftBox(); });
  boxAnim->Play(1, "aniIdle", true);
  fingerHint->SetFingerClickTarget(&boxAnim->GetTransform());
  co_await kiln::Seconds(2);
  // The three buttons get their actions here but are inactive until DoBoxClaimGift turns them on.
  SetPanelBtnActions(boxCloseBtn, boxThanksBtn, boxGetMoreBtn, false);
}

void DailyBonusMainScript::OnClickGiftBox() {
  // Today's box opens once; later gifts come from videos.
  if (isBoxClaimed_) return;
  isBoxClaimed_ = true;
  EventTriggerListener::Remove(boxAnim);
  OnSaveGiftClaimed(mToOpenIndex, static_cast<int>(ClaimFrom::Box));
  PlaySound("Common_021");
  // Only the date is written. The stored day stays at 4, so the box page comes up again at the
  // next opening.
  DailyBonusConst::SaveClaimedDate();
  // With a count of 0 the box opens at once; with any other it idles for 1.3 seconds first.
  StartRoutine(DoBoxClaimGift(mToOpenIndex == 0 ? 0 : kBoxIdleWait));
}

// Presents the gift at BoxOpenIndex, both for the box itself and for each later video. It starts
// by resetting what the round before left behind. `t` is how many seconds the box idles before it
// opens, and 0 leaves the idling out.
kiln::Routine DailyBonusMainScript::DoBoxClaimGift(float t) {
  boxThanksBtn->Object().SetActive(true);
  boxCloseBtn->Object().SetActive(true);
  SetAlpha(boxThanksBtn, 0);
  // Takes over the thanks text's whole colour and with it the alpha of 0, from which both fade in
  // at the end.
  boxCloseBtn->color = boxThanksBtn->color;
  boxGetMoreBtn->Object().SetActive(true);
  // The pulse first, so that the refresh pauses it while no video is ready, as on the days page.
  boxOffer_.StartPulse();
  UpdateState(true);
  boxGiftRoot->GetTransform().SetLocalScale(kiln::Vector3(0));
  fingerHint->HideFinger();
  PlaySound("bling1");
  giftItem->Object().SetActive(true);
  // The index stays inside a list that has entries, so `boxGiftIcons` must hold at least one.
  giftItem->texture = boxGiftIcons[BoxOpenIndex()];
  giftItem->SetNativeSize();
  giftItem->color = kiln::Color::White();
  if (giftItem->texture)
    giftItem->GetRect().SetSizeDelta(Extensions::BestFit(*giftItem->texture, GiftBound().x, GiftBound().y).Size());
  // `coinNums` runs beside `boxGiftIcons` and may be shorter. A gift without an entry, or with 0,
  // shows no coin text.
  const int coins = BoxOpenIndex() < static_cast<int>(coinNums.size()) ? coinNums[BoxOpenIndex()] : 0;
  boxCoinText->Object().SetActive(coins > 0);
  if (coins > 0) {
    boxCoinText->text = "+ " + std::to_string(coins);
    boxCoinText->font = DailyBonusConst::GetFont();
  }
  boxGiftRoot->Object().SetActive(true);
  // The round before slid the box down to -2000. That slide is stopped if it still runs, and the
  // box is put back in the middle.
  kiln::Tweens::Kill(&boxAnim->GetRect());
  boxAnim->GetRect().SetAnchoredPosition({0, 0});
  if (t != 0) {
    boxAnim->Play(1, "aniIdle", false);
    co_await kiln::Seconds(t);
  }
  boxAnim->Play(1, "aniOpen", false);
  const kiln::TweenHandle growing =
      kiln::Tweens::Scale(boxGiftRoot->GetTransform(), kiln::Vector3(1), 0.83f)->Eased(kiln::Ease::kBackOut);
  co_await growing;
  ShowPanelMask(false);
  // Set when the gift has fully grown; until then mTheGift keeps the gift of the round before.
  mTheGift = giftItem;
  // An earlier round's endless pulse may still run on this same object, and two of them would pull
  // at one scale.
  kiln::Tweens::Kill(&giftItem->GetTransform());
  Pulse(giftItem->GetTransform(), 0.93f);
  const kiln::TweenHandle leaving =
      kiln::Tweens::SlideY(boxAnim->GetRect(), -2000, kFadeSeconds)->Eased(kiln::Ease::kBackIn)->After(0.2f);
  // Takes 0.7 seconds: 0.2 of delay and 0.5 of slide. The cheer comes when the box is out of the
  // way.
  co_await leaving;
  PlaySound(DailyBonusConst::GetSoundName(DailyBonusConst::AUDIO_CHEERS_BOX));
  boxGetMoreBtn->GetTransform().SetLocalScale(kiln::Vector3(1));
  boxGetMoreBtn->color = kiln::Color::White();
  kiln::Tweens::Fade(*boxCloseBtn, 1, kFadeSeconds)->After(0.4f);
  // Both fades have the same delay and length, so waiting for this one covers the close button's
  // too.
  const kiln::TweenHandle appearing = kiln::Tweens::Fade(*boxThanksBtn, 1, kFadeSeconds)->After(0.4f);
  co_await appearing;
  PointFingerAtMore(boxGetMoreBtn);
}

// Close and thanks do the same thing: a shake, and at its end HidePanelBtns for the page named by
// `isDays`.
void DailyBonusMainScript::SetPanelBtnActions(kiln::Ref<kiln::Graphic> close, kiln::Ref<kiln::Graphic> thanks,
                                              kiln::Ref<kiln::Image> more, bool isDays) {
  for (const kiln::Ref<kiln::Graphic>& button : {close, thanks}) {
    SetClickAction(*this, button, [this, button, isDays] {
      // The tapped button drops its listeners, so a second tap during the shake does nothing. The
      // other button stays bound until HidePanelBtns; if both were tapped, isClosing_ stops the
      // second close.
      EventTriggerListener::Get(&button->Object())->OnKilnClick->RemoveAllListeners();
      kiln::Tweens::ShakeScale(button->GetTransform(), 0.3f, 0.2f, 50, 90)->OnComplete({this, [this, isDays] {
                                                                                          StartRoutine(
                                                                                              HidePanelBtns(isDays));
                                                                                        }});
    });
  }
  SetClickAction(*this, more, [this, isDays] { OnClickGetMore(isDays); });
}

// Takes the taps off the page's buttons before fading them. The fades aren't awaited: they last
// half a second, as long as the page's own fade in DoPanelClose.
kiln::Routine DailyBonusMainScript::HidePanelBtns(bool isDays) {
  fingerHint->HideFinger();
  const VideoOffer& offer = isDays ? getOffer_ : boxOffer_;
  const kiln::Ref<kiln::Graphic> close = isDays ? closeBtn : boxCloseBtn;
  const kiln::Ref<kiln::Graphic> thanks = isDays ? kiln::Ref<kiln::Graphic>(thanksBtn) : boxThanksBtn;
  for (const kiln::Ref<kiln::Graphic>& button : {close, thanks, kiln::Ref<kiln::Graphic>(offer.button)})
    EventTriggerListener::Remove(button);
  for (const kiln::Ref<kiln::Graphic>& graphic :
       {close, thanks, kiln::Ref<kiln::Graphic>(offer.button), kiln::Ref<kiln::Graphic>(offer.badge),
        kiln::Ref<kiln::Graphic>(offer.status), kiln::Ref<kiln::Graphic>(offer.line1),
        kiln::Ref<kiln::Graphic>(offer.line2)})
    FadeOut(graphic);
  if (!isDays) FadeOut(boxPanelTitle);
  const kiln::Ref<kiln::UiRect> root = isDays ? giftRoot : boxGiftRoot;
  if (const kiln::Ref<kiln::Graphic> glow = root->Object().GetComponent<kiln::Graphic>()) {
    // The glow's endless dimming from DoGotEffect would work against the fade, so it is ended
    // first.
    kiln::Tweens::Kill(glow);
    FadeOut(glow);
  }
  co_await DoPanelClose();
}

// Fades both pages, hands the gift on and destroys the panel. The hand-over comes 2.7 seconds
// after the start: 0.5 of fade and 2.2 of waiting.
kiln::Routine DailyBonusMainScript::DoPanelClose() {
  // Both buttons and the fifth day's landing lead here. The first to arrive closes the panel, and
  // a later one ends at once.
  if (isClosing_) co_return;
  isClosing_ = true;
  ShowPanelMask(true);
  PlaySound("bling2");
  ShowEffect(successParticle, true, LayerName(), kParticleOrder);
  OnHideCharacter();
  // Whichever page is up fades: the box page's board, ribbon and gift as the days page's.
  const kiln::Ref<kiln::CanvasGroup> boxPage = boxPanel->GetOrAddComponent<kiln::CanvasGroup>();
  kiln::Tweens::Fade(*boxPage, 0, kFadeSeconds);
  const kiln::TweenHandle fading = kiln::Tweens::Fade(*dayPanel, 0, kFadeSeconds);
  co_await fading;
  co_await kiln::Seconds(kLootWait);
  dayPanel->Object().SetActive(false);
  boxPanel->SetActive(false);
  // Has to come before Destroy, because the gift is one of the panel's own objects.
  DoGiftToLoot(mTheGift);
  // Copied to a local so that the call after Destroy doesn't go through a field of the destroyed
  // panel.
  const kiln::Action onClose = OnDailyPanelClose;
  fingerHint->HideFinger();
  Object().Destroy();
  onClose();
}

// An offer whose button isn't on screen is passed over, so only the page that is up gets
// refreshed. The routines force a refresh right after turning a button on, which sets labels,
// sprite and pulse even if the badge already fits.
void DailyBonusMainScript::UpdateState(bool forceUpdate) {
  const bool ready = ZNUtils::IsGetFreeRewardVideoReady(false, "");
  for (VideoOffer* offer : {&getOffer_, &boxOffer_})
    if (offer->button && offer->button->Object().IsActiveInHierarchy()) offer->Show(ready, forceUpdate);
}

void DailyBonusMainScript::Describe(kiln::Class<DailyBonusMainScript>& c) {
  using T = DailyBonusMainScript;
  // Marks the parts that are saved with the template and also open to scripts. The icons, coin
  // numbers and most callbacks below are for scripts alone and aren't saved, while OnVideoPlayed
  // and BoxOpenIndex carry neither flag.
  constexpr unsigned kTemplate = kSaved | kScript;
  c.Field("blockBg", &T::blockBg, kTemplate)
      .Field("itemBg", &T::itemBg, kTemplate)
      .Field("boxAnim", &T::boxAnim, kTemplate)
      .Field("boxCloseBtn", &T::boxCloseBtn, kTemplate)
      .Field("successParticle", &T::successParticle, kTemplate)
      .Field("boxGetMoreBtn", &T::boxGetMoreBtn, kTemplate)
      .Field("boxVideoIcon", &T::boxVideoIcon, kTemplate)
      .Field("boxBtnText", &T::boxBtnText, kTemplate)
      .Field("boxBtnText1", &T::boxBtnText1, kTemplate)
      .Field("boxBtnText2", &T::boxBtnText2, kTemplate)
      .Field("boxGiftRoot", &T::boxGiftRoot, kTemplate)
      .Field("boxPanel", &T::boxPanel, kTemplate)
      .Field("boxPanelTitle", &T::boxPanelTitle, kTemplate)
      .Field("boxThanksBtn", &T::boxThanksBtn, kTemplate)
      .Field("boxCoinText", &T::boxCoinText, kTemplate)
      .Field("charRoot", &T::charRoot, kTemplate)
      .Field("closeBtn", &T::closeBtn, kTemplate)
      .Field("dayPanel", &T::dayPanel, kTemplate)
      .Field("days", &T::days, kTemplate)
      .Field("DoGiftToLoot", &T::DoGiftToLoot, kScript)
      .Field("fingerHint", &T::fingerHint, kTemplate)
      .Field("getMoreBtn", &T::getMoreBtn, kTemplate)
      .Field("videoIcon", &T::videoIcon, kTemplate)
      .Field("btnText", &T::btnText, kTemplate)
      .Field("btnText1", &T::btnText1, kTemplate)
      .Field("btnText2", &T::btnText2, kTemplate)
      .Field("giftItem", &T::giftItem, kTemplate)
      .Field("giftPanel", &T::giftPanel, kTemplate)
      .Field("giftRoot", &T::giftRoot, kTemplate)
      .Field("itemIcons", &T::itemIcons, kScript)
      .Field("boxGiftIcons", &T::boxGiftIcons, kScript)
      .Field("coinNums", &T::coinNums, kScript)
      .Field("panelMask", &T::panelMask, kTemplate)
      .Field("panelTitle", &T::panelTitle, kTemplate)
      .Field("thanksBtn", &T::thanksBtn, kTemplate)
      .Field("OnHideCharacter", &T::OnHideCharacter, kScript)
      .Field("OnPanelOpen", &T::OnPanelOpen, kScript)
      .Field("OnDailyPanelClose", &T::OnDailyPanelClose, kScript)
      .Field("OnStartPlayGetFreeRewardVideo", &T::OnStartPlayGetFreeRewardVideo, kScript)
      .Field("OnSaveGiftClaimed", &T::OnSaveGiftClaimed, kScript)
      .Field("OnVideoPlayed", &T::OnVideoPlayed, 0)
      .Field("OnVideoPlayedCallback", &T::OnVideoPlayedCallback, kScript)
      .Field("isLandscape", &T::isLandscape, kScript)
      .Property("LayerName", &T::LayerName, &T::SetLayerName, kScript)
      .Property("BoxOpenIndex", &T::BoxOpenIndex, 0)
      .Method("SetCamera", &T::SetCamera, kScript)
      .Names({"camera"});
}

KILN_CLASS(DailyBonusMainScript);

}  // namespace plumwick
