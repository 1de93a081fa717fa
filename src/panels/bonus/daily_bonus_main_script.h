#pragma once

#include "input/ui/sort_layer_helper_script.h"
#include "kiln/graphics/camera.h"
#include "kiln/kiln.h"
#include "kiln/skeleton/ui_skeleton.h"
#include "kiln/ui/canvas_group.h"
#include "panels/base/video_offer.h"
#include "panels/bonus/bonus_item_script.h"
#include "panels/bonus/finger_hint_script.h"

namespace plumwick {

/// The daily login bonus. Its days page shows five day cells: the child taps today's, its gift flies to the middle,
/// and the panel offers to close, to decline, or to claim the next day at once for a reward video. Once the fifth day
/// has been claimed, its box page shows a gift box instead, which opens when tapped and, after each reward video, again
/// with the next box gift. It tells its owner of every claim, hands the last gift shown to DoGiftToLoot as it closes,
/// and destroys itself. It carries its own canvas, camera and sorting layer.
class DailyBonusMainScript : public kiln::Component {
 public:
  static constexpr char mDayGetFreeKey[] = "DayGetGift";
  static constexpr char mBoxGetFreeKey[] = "BoxGetGift";

  std::shared_ptr<kiln::Sprite> blockBg;
  std::shared_ptr<kiln::Sprite> itemBg;
  kiln::Ref<kiln::UiSkeleton> boxAnim;
  kiln::Ref<kiln::Graphic> boxCloseBtn;
  kiln::Ref<SortLayerHelperScript> successParticle;
  kiln::Ref<kiln::Image> boxGetMoreBtn;
  kiln::Ref<kiln::RawImage> boxVideoIcon;
  kiln::Ref<kiln::Text> boxBtnText, boxBtnText1, boxBtnText2;
  kiln::Ref<kiln::UiRect> boxGiftRoot;
  kiln::Ref<kiln::SceneObject> boxPanel;
  kiln::Ref<kiln::Text> boxPanelTitle;
  kiln::Ref<kiln::Text> boxThanksBtn;
  kiln::Ref<kiln::Text> boxCoinText;
  kiln::Ref<kiln::UiRect> charRoot;
  kiln::Ref<kiln::Graphic> closeBtn;
  kiln::Ref<kiln::CanvasGroup> dayPanel;
  std::vector<kiln::Ref<BonusItemScript>> days;
  kiln::Callback<void(kiln::Ref<kiln::Graphic>)> DoGiftToLoot;
  kiln::Ref<FingerHintScript> fingerHint;
  kiln::Ref<kiln::Image> getMoreBtn;
  kiln::Ref<kiln::RawImage> videoIcon;
  kiln::Ref<kiln::Text> btnText, btnText1, btnText2;
  kiln::Ref<kiln::RawImage> giftItem;
  kiln::Ref<kiln::SceneObject> giftPanel;
  kiln::Ref<kiln::UiRect> giftRoot;
  std::vector<std::shared_ptr<kiln::Texture>> itemIcons;
  std::vector<std::shared_ptr<kiln::Texture>> boxGiftIcons;
  std::vector<int> coinNums;
  kiln::Ref<kiln::UiRect> panelMask;
  kiln::Ref<kiln::Text> panelTitle;
  kiln::Ref<kiln::Text> thanksBtn;
  kiln::Action OnHideCharacter;
  kiln::Action OnPanelOpen;
  kiln::Action OnDailyPanelClose;
  kiln::Callback<void(int)> OnStartPlayGetFreeRewardVideo;
  kiln::Callback<void(int, int)> OnSaveGiftClaimed;
  kiln::Callback<void(int)> OnVideoPlayed;
  kiln::Callback<void(int, int, bool)> OnVideoPlayedCallback;
  bool isLandscape = true;

  const std::string& LayerName() const { return _layerName; }
  /// Also puts every active canvas of the panel on that layer.
  void SetLayerName(const std::string& name);
  void SetCamera(kiln::Ref<kiln::Camera> camera);

  /// The box gift shown now.
  int BoxOpenIndex() const;

  static void Describe(kiln::Class<DailyBonusMainScript>& c);

 private:
  void OnCreate() override;
  void OnFirstFrame() override { StartRoutine(Opening()); }
  void OnUpdate() override;
  void OnTeardown() override;

  kiln::Routine Opening();
  kiln::Routine DoDaysPanel();
  void OnDayClaim();
  kiln::Routine OnDayGiftFinishMove();
  void OnClickGetMore(bool isDays);
  void OnFreeRewardVideoClose(const std::string& getFreeLockKey, int rewarded);
  kiln::Routine DoReclaimDayGift();
  kiln::Routine DoBoxPanel();
  void OnClickGiftBox();
  kiln::Routine DoBoxClaimGift(float t);
  void SetPanelBtnActions(kiln::Ref<kiln::Graphic> close, kiln::Ref<kiln::Graphic> thanks, kiln::Ref<kiln::Image> more,
                          bool isDays);
  kiln::Routine HidePanelBtns(bool isDays);
  kiln::Routine DoPanelClose();
  void UpdateState(bool forceUpdate);
  void PlaySound(const std::string& clipName);
  void ShowPanelMask(bool isShown);
  void PointFingerAtMore(const kiln::Ref<kiln::Image>& more);
  kiln::Vector3 MoreFingerOffset() const;
  void FollowTheTurn();
  kiln::Vector2 GiftBound() const;

  std::string _layerName;
  VideoOffer getOffer_, boxOffer_;
  kiln::Ref<BonusItemScript> theDay;
  kiln::Ref<kiln::Graphic> mTheGift;
  int mToOpenIndex = 0;
  bool isBoxClaimed_ = false;
  bool isClosing_ = false;
};

}  // namespace plumwick
