#pragma once

#include <functional>

#include "input/ui/sort_layer_helper_script.h"
#include "kiln/kiln.h"
#include "kiln/tween/tween.h"
#include "kiln/ui/image.h"
#include "kiln/ui/raw_image.h"
#include "kiln/ui/text/text.h"
#include "panels/bonus/daily_bonus_const.h"

namespace plumwick {

/// One day cell of the daily bonus. It pops in with its day name and gift; the claimable one wears highlight art and a
/// turning light; a tap on a later day shakes its gift, a tap on the claimable one claims it and flies the gift to
/// the panel's middle. The cell's root graphic is `blockBg`, which takes its taps.
class BonusItemScript : public kiln::Component {
 public:
  using Landing = std::function<kiln::Routine()>;

  kiln::Ref<kiln::Image> blockBg;
  kiln::Ref<kiln::Image> blockBgGlow;
  kiln::Ref<kiln::RawImage> item;
  kiln::Ref<kiln::Image> itemBg;
  kiln::Ref<kiln::RawImage> lightBg;
  kiln::Ref<kiln::Image> mask;
  kiln::Ref<kiln::Text> nameOfDay;
  kiln::Ref<kiln::Image> rightMark;
  kiln::Ref<SortLayerHelperScript> giftFly;
  kiln::Ref<SortLayerHelperScript> giftDay;

  /// The show routine, which the panel runs so that it ends with the panel.
  kiln::Routine Show(std::string layerName, std::shared_ptr<kiln::Font> font, std::string nameOfDayText,
                     kiln::Color nameOfDayColor, std::shared_ptr<kiln::Texture> itemIcon, ItemState state,
                     std::shared_ptr<kiln::Sprite> hBlockBg, std::shared_ptr<kiln::Sprite> hItemBg,
                     kiln::Ref<kiln::UiRect> giftRoot, kiln::Action clickCallback, Landing onGiftFinishMove,
                     kiln::Action onShowFinished);

  void SetState(ItemState state);
  ItemState State() const { return mState; }
  kiln::Routine SetGotState();
  kiln::Routine DoGotEffect();

  static void Describe(kiln::Class<BonusItemScript>& c);

 private:
  void OnCreate() override;
  void OnClick();
  void Highlight();

  std::shared_ptr<kiln::Sprite> blockBgSprite, itemBgSprite, hBlockBgSprite, hItemBgSprite;
  std::string layerName;
  kiln::Action mOnClickRightGift;
  Landing mOnGiftFinishMove;
  ItemState mState = ItemState::Normal;
  kiln::Ref<kiln::UiRect> mTargetRoot;
  kiln::TweenHandle lightTurn_;
};

}  // namespace plumwick
