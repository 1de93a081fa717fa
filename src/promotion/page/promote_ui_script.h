#pragma once

#include "input/layout/safe_area.h"
#include "input/pages/page_view_base.h"
#include "kiln/audio/sound_clip.h"
#include "kiln/ui/controls/button.h"
#include "promotion/entries/more_game_button_script.h"

namespace plumwick {

/// The more-games page. Its first view is one more-games button over the whole page; a tap opens the second view when
/// there is page data, else the button's default link. The second view slides up over a dim background: a banner
/// pager that turns every kTurnSeconds above a table of apps. The page keeps its second child in the safe area.
class PromoteUIScript : public kiln::Component {
 public:
  /// The notch that the editor's simulation of a phone would add; the same as the safe-area anchors'.
  using SimDevice = plumwick::SimDevice;

  static constexpr float kTurnSeconds = 3;
  static constexpr float kBannerAspect = 2.7f;
  static constexpr float kRowHeight = 100;
  static constexpr float kHiddenY = -2000;

  kiln::Ref<kiln::UiRect> P2, Mask, SafeArea, root, bannerRoot, tableRoot, bannerView, bgPanel;
  kiln::Ref<kiln::Button> close;
  std::shared_ptr<kiln::SoundClip> closeSound, clickSound;
  kiln::Ref<kiln::UiRect> Panel;
  kiln::Rect LastSafeArea{0, 0, 0, 0};
  bool ConformX = true;
  bool ConformY = true;
  float bannerHeight = 0;

  using ModelGetter = kiln::Callback<std::shared_ptr<DisplayModel>()>;
  using ModelsGetter = kiln::Callback<std::vector<std::shared_ptr<DisplayModel>>()>;

  /// The first view. The getters are not used: the page asks the promotion manager.
  void OpenP1(bool isChinese, ModelGetter getTexAction = nullptr, ModelsGetter getBanners = nullptr,
              ModelsGetter getTables = nullptr);

  /// The second view at once; `onClickClose` runs once it has closed.
  void OnClickMoreGame(kiln::Action onClickClose = nullptr);

  /// Closes the second view and hides the first view's button.
  void CloseAll();

  /// Banners with their pictures and rows with their icons, at least one of each.
  bool IsDataValid();

  kiln::Routine Close();
  kiln::Routine OpenP2();
  void CreateBanner();
  void CreateTable();
  void Refresh();
  kiln::Rect GetSafeArea() const;
  void ApplySafeArea(kiln::Rect area);
  void OpenInterstitial() {}

  kiln::Ref<MoreGameButtonScript> MoreGameButton() const { return mMoreGameButton; }
  kiln::Ref<MoreGameButtonScript> MoreGameButtonPrefab() const { return mMoreGameButtonPrefab; }
  kiln::Ref<PromotePageView> PageView() const { return mPageView; }
  const std::vector<std::shared_ptr<DisplayModel>>& Banners() const { return _banners; }
  const std::vector<std::shared_ptr<DisplayModel>>& Tables() const { return _tables; }

  static void Describe(kiln::Class<PromoteUIScript>& c);

 private:
  struct State {
    SimDevice Sim = SimDevice::iPhoneX;
  };

  void OnEnable() override;
  void OnUpdate() override;
  void TurnBanner();

  kiln::Ref<MoreGameButtonScript> mMoreGameButton;
  kiln::Ref<PromotePageView> mPageView;
  bool isChinese = false;
  kiln::Ref<MoreGameButtonScript> mMoreGameButtonPrefab;
  kiln::Action mOnClickClose;
  float t = 0;
  std::vector<std::shared_ptr<DisplayModel>> _banners, _tables;
  bool isCreated_ = false;
};

}  // namespace plumwick
