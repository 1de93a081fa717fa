#pragma once

#include "kiln/kiln.h"
#include "promotion/entries/more_game_big_button.h"

namespace plumwick {

/// Keeps track of the promotional UI on screen: the Android side's banner, any interstitial and the visible big
/// more-games buttons. While more than one of them shows, the big buttons are hidden; they come back once none does.
/// It also opens the house interstitial that the promotion manager has ready, and shares ad slots with Chartboost.
class PromoteUIManager {
 public:
  /// On the channel "GOOGLE_PLAY" only, follows the bridge's banner, interstitial and more-games events. Each call
  /// subscribes the same handlers once more.
  static void InitCallback();

  /// The house interstitial, when one is ready and no panel of an earlier one is open. The template's name is
  /// "InterstitialPanel" + "Vid" or "Pic" + "_L" or "_P".
  static bool ShowInterstitial();

  /// One slot in four goes to the house interstitial when one is ready; Chartboost takes the others.
  static void ShowAds(int location);

  /// On "GOOGLE_PLAY", while nothing else of the promotion shows.
  static bool isMoreGameCanShow();

  static void CheckMoreGameStatus();
  static void CheckAdStatus();

  static void Describe(kiln::Class<PromoteUIManager>& c);

 private:
  struct State {
    kiln::Ref<kiln::SceneObject> instertitialObject;
    bool isBannerShow = false;
    bool isMoreGameShow = false;
    bool isInterstitialShow = false;
    bool isRewardShow = false;
    std::vector<kiln::Ref<MoreGameBigButton>> moregameScripts;
    std::vector<kiln::Ref<MoreGameBigButton>> closedScripts;
    int showCount = 0;
  };

  static State& GetState() { return kiln::Service<State>(); }
};

}  // namespace plumwick
