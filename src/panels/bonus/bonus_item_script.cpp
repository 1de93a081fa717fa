/*
 * Runs one day cell from its entrance to its claim. Show fills the cell in, stores the callbacks,
 * the layer name and both sets of art, and plays the entrance; from then on mState decides what a
 * tap does. A tap on the claimable cell first tells the panel, which may change the state through
 * SetState, and then DoGotEffect carries the gift out of the cell and awaits the panel's landing
 * routine. Show has to come before a claim or a change of state, since those use what it stores.
 */
#include "panels/bonus/bonus_item_script.h"

#include "core/gameplay/picture_helpers.h"
#include "input/events/event_trigger_listener.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/tween/tweens.h"
#include "kiln/ui/canvas.h"
#include "panels/bonus/effect_sorting.h"

namespace plumwick {

namespace {
constexpr int kGiftDayOrder = 50;
constexpr int kGiftOrder = 5;
constexpr int kGiftFlyOrder = 4;
constexpr float kItemFit = 0.95f;
constexpr float kPulseScale = 0.93f;
constexpr float kPulseSeconds = 1;
constexpr float kFlySeconds = 0.7f;
constexpr kiln::Vector2 kLandingPlace{0, 35};
constexpr float kLightTurnSeconds = 2;

kiln::Vector2 FitSize(const kiln::Texture& texture, const kiln::Vector2& box, float scale) {
  return Extensions::BestFit(texture, box.x, box.y, scale).Size();
}

void Pulse(kiln::Transform& transform) {
  kiln::Tweens::Scale(transform, kiln::Vector3(kPulseScale), kPulseSeconds)
      ->Eased(kiln::Ease::kSineInOut)
      ->Yoyo(kiln::Tween::kForever);
}
}  // namespace

void BonusItemScript::OnCreate() {
  // The cell, its gift and its mark are hidden at a scale of 0, from which Show and SetGotState
  // grow them. The light, the mask and the glow don't grow, so they are switched off instead.
  GetTransform().SetLocalScale(kiln::Vector3(0));
  if (rightMark) rightMark->GetTransform().SetLocalScale(kiln::Vector3(0));
  if (lightBg) lightBg->Object().SetActive(false);
  if (mask) mask->Object().SetActive(false);
  if (item) {
    item->Object().SetActive(true);
    item->GetTransform().SetLocalScale(kiln::Vector3(0));
  }
  if (blockBgGlow) blockBgGlow->Object().SetActive(false);
}

// The tweens of the cell and of its gift start together, but only the gift's 0.25 seconds are
// awaited. The gift may therefore begin to pulse while the cell, at 0.35 seconds, is still
// growing. A cell already claimed also waits for its mark.
kiln::Routine BonusItemScript::Show(std::string layer, std::shared_ptr<kiln::Font> font, std::string nameOfDayText,
                                    kiln::Color nameOfDayColor, std::shared_ptr<kiln::Texture> itemIcon,
                                    ItemState state, std::shared_ptr<kiln::Sprite> hBlockBg,
                                    std::shared_ptr<kiln::Sprite> hItemBg, kiln::Ref<kiln::UiRect> giftRoot,
                                    kiln::Action clickCallback, Landing onGiftFinishMove, kiln::Action onShowFinished) {
  layerName = layer;
  nameOfDay->font = std::move(font);
  nameOfDay->text = nameOfDayText;
  nameOfDay->color = nameOfDayColor;
  item->texture = itemIcon;
  if (itemIcon) item->GetRect().SetSizeDelta(FitSize(*itemIcon, itemBg->GetRect().Size(), kItemFit));
  mTargetRoot = giftRoot;
  mState = state;
  mOnClickRightGift = std::move(clickCallback);
  mOnGiftFinishMove = std::move(onGiftFinishMove);
  const kiln::Ref<EventTriggerListener> listener = EventTriggerListener::Get(&Object());
  // Without this, showing a cell again would add a second listener, and one tap would count twice.
  listener->OnKilnClick->RemoveAllListeners();
  listener->OnKilnClick->AddListener({this, [this] { OnClick(); }});
  // The plain art has to be kept before Highlight overwrites it, because SetGotState puts it back
  // after the claim.
  blockBgSprite = blockBg->sprite;
  itemBgSprite = itemBg->sprite;
  hBlockBgSprite = std::move(hBlockBg);
  hItemBgSprite = std::move(hItemBg);
  if (mState == ItemState::PreGot) {
    if (blockBgGlow) blockBgGlow->Object().SetActive(true);
    Highlight();
  }
  kiln::Tweens::Scale(GetTransform(), kiln::Vector3(1), 0.35f)->Eased(kiln::Ease::kBackOut);
  const kiln::TweenHandle popping =
      kiln::Tweens::Scale(item->GetTransform(), kiln::Vector3(1), 0.25f)->Eased(kiln::Ease::kCubicOut);
  co_await popping;
  // Begins only after the pop-in, as both tween the same scale.
  Pulse(item->GetTransform());
  if (mState == ItemState::PreGot && lightBg) {
    lightBg->Object().SetActive(true);
    lightTurn_ = kiln::Tweens::Spin(lightBg->GetTransform(), {0, 0, -360}, kLightTurnSeconds)
                     ->Eased(kiln::Ease::kLinear)
                     ->Repeat(kiln::Tween::kForever);
  } else if (mState == ItemState::Got) {
    co_await SetGotState();
  }
  onShowFinished();
}

// Needs the art and the layer name that Show has stored. It serves the entrance and a later change
// to the claimable state alike.
void BonusItemScript::Highlight() {
  blockBg->sprite = hBlockBgSprite;
  itemBg->sprite = hItemBgSprite;
  ShowEffect(giftDay, true, layerName, kGiftDayOrder);
}

void BonusItemScript::OnClick() {
  switch (mState) {
    case ItemState::Normal: {
      // One shake at a time: the cell takes no taps until it has finished.
      blockBg->raycastTarget = false;
      kiln::Tweens::ShakeScale(item->GetTransform(), 0.3f, 0.3f, 50, 0)
          ->Eased(kiln::Ease::kBackInOut)
          ->OnComplete({this, [this] { blockBg->raycastTarget = true; }});
      break;
    }
    case ItemState::PreGot:
      // The panel's callback stores the claim and sets the cells' states, so this cell is already
      // Got when the flight starts, and a second tap ends in the case below.
      mOnClickRightGift();
      if (lightBg) {
        // The turn repeats for ever, so it is ended by its handle, and other tweens of the light
        // by its transform, before the light is hidden.
        if (lightTurn_) lightTurn_->Kill();
        kiln::Tweens::Kill(&lightBg->GetTransform());
        lightBg->Object().SetActive(false);
      }
      StartRoutine(DoGotEffect());
      ShowEffect(giftDay, false);
      break;
    case ItemState::Got:
      ShowEffect(giftDay, false);
      break;
  }
}

// The state changes at once, while the mark of a claimed cell pops in through a routine. Setting
// Got again is harmless to a marked cell: its mark goes from a scale of 1 to 1. Normal changes the
// stored state alone and leaves the art as it is.
void BonusItemScript::SetState(ItemState state) {
  switch (state) {
    case ItemState::Got:
      mState = state;
      ShowEffect(giftDay, false);
      StartRoutine(SetGotState());
      break;
    case ItemState::PreGot:
      mState = state;
      Highlight();
      if (mask) mask->Object().SetActive(false);
      if (rightMark) rightMark->GetTransform().SetLocalScale(kiln::Vector3(0));
      break;
    case ItemState::Normal:
      mState = state;
      break;
    default:
      // Reached only by a value outside the enum's three.
      throw kiln::Error("BonusItemScript.SetState: no such state");
  }
}

// Takes the highlight off, lays the mask over the cell and ends when the mark has popped in, or at
// once in a cell without a mark.
kiln::Routine BonusItemScript::SetGotState() {
  blockBg->sprite = blockBgSprite;
  itemBg->sprite = itemBgSprite;
  if (mask) mask->Object().SetActive(true);
  if (!rightMark) co_return;
  const kiln::TweenHandle popping =
      kiln::Tweens::Scale(rightMark->GetTransform(), kiln::Vector3(1), 0.25f)->Eased(kiln::Ease::kBounceOut);
  co_await popping;
}

kiln::Routine BonusItemScript::DoGotEffect() {
  const kiln::Ref<kiln::Graphic> glow = mTargetRoot->Object().GetComponent<kiln::Graphic>();
  if (glow) glow->color.a = 0;
  // The gift leaves its cell for the target root, so the slide below runs in that root's
  // coordinates and ends at (0, 35) there.
  item->GetTransform().SetParent(&mTargetRoot->GetTransform(), true);
  const kiln::Ref<kiln::Canvas> canvas = item->Object().GetOrAddComponent<kiln::Canvas>();
  // A canvas of its own gives the gift order 5 in the panel's layer, just above its flight effect
  // at 4.
  canvas->overrideSorting = true;
  canvas->sortingLayer = layerName;
  canvas->sortingOrder = kGiftOrder;
  ShowEffect(giftFly, true, canvas->sortingLayer, kGiftFlyOrder);
  kiln::UiRect& gift = item->GetRect();
  if (item->texture)
    kiln::Tweens::Resize(gift, FitSize(*item->texture, DailyBonusConst::ITEM_BOUND, 1), kFlySeconds)
        ->Eased(kiln::Ease::kLinear);
  const kiln::TweenHandle flying = kiln::Tweens::Slide(gift, kLandingPlace, kFlySeconds)->Eased(kiln::Ease::kExpoOut);
  co_await flying;
  // The pulse begun in Show still runs on the gift. It is ended and the scale put back to 1, so
  // that the new one swings evenly between 1 and 0.93.
  kiln::Tweens::Kill(&item->GetTransform());
  item->GetTransform().SetLocalScale(kiln::Vector3(1));
  Pulse(item->GetTransform());
  ShowEffect(giftFly, false);
  if (glow) {
    // The glow, cleared at the start of the flight, first rises to full white. That is awaited, so
    // the endless dimming to 0.7 and back starts from the top.
    const kiln::TweenHandle brightening = kiln::Tweens::Tint(*glow, kiln::Color::White(), 0.3f);
    co_await brightening;
    kiln::Tweens::Tint(*glow, {0.7f, 0.7f, 0.7f, 0.7f}, kPulseSeconds)
        ->Eased(kiln::Ease::kSineInOut)
        ->Yoyo(kiln::Tween::kForever);
  }
  // Whoever awaits this routine waits for the panel's landing steps too.
  if (mOnGiftFinishMove) co_await mOnGiftFinishMove();
}

void BonusItemScript::Describe(kiln::Class<BonusItemScript>& c) {
  c.Field("blockBg", &BonusItemScript::blockBg, kSaved)
      .Field("blockBgGlow", &BonusItemScript::blockBgGlow, kSaved)
      .Field("item", &BonusItemScript::item, kSaved)
      .Field("itemBg", &BonusItemScript::itemBg, kSaved)
      .Field("lightBg", &BonusItemScript::lightBg, kSaved)
      .Field("mask", &BonusItemScript::mask, kSaved)
      .Field("nameOfDay", &BonusItemScript::nameOfDay, kSaved)
      .Field("rightMark", &BonusItemScript::rightMark, kSaved)
      .Field("giftFly", &BonusItemScript::giftFly, kSaved)
      .Field("giftDay", &BonusItemScript::giftDay, kSaved)
      .Method("SetState", &BonusItemScript::SetState)
      .Names({"state"});
}

KILN_CLASS(BonusItemScript);

}  // namespace plumwick
