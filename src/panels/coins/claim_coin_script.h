#pragma once

#include "panels/base/base_panel.h"
#include "panels/base/video_offer.h"

namespace plumwick {

/// Offers coins for a reward video: the coin picture and count, a pulsing get button and, after a pause, a thanks
/// label that declines. It tells its owner after every video whether the reward was earned, and stays open until the
/// child closes it; the owner grants the coins.
class ClaimCoinScript : public BasePanel {
 public:
  static constexpr char mClaimCoin[] = "claimCoinKey";

  kiln::Ref<kiln::Image> getBtn;
  kiln::Ref<kiln::Text> btnText, btnText1, btnText2;
  kiln::Ref<kiln::Text> countText;
  kiln::Ref<kiln::Text> coinText;
  kiln::Ref<kiln::Text> closeTextBtn;
  kiln::Ref<kiln::RawImage> videoIcon;
  kiln::Ref<kiln::RawImage> coinIcon;
  kiln::Callback<void(int)> OnVideoPlayed;
  kiln::Action OnStartPlayGetFreeRewardVideo;

  void Show(std::shared_ptr<kiln::Texture> coinTex, kiln::Callback<void(int)> onVideoPlayedCallback, int count,
            kiln::Ref<kiln::Transform> tran = nullptr);

  static void Describe(kiln::Class<ClaimCoinScript>& c);

 protected:
  kiln::Routine SetupRoutine() override;
  void OnOpenReady() override;

 private:
  void OnUpdate() override;
  void OnTeardown() override;
  void OnClickGet();
  void OnFreeRewardVideoClose(const std::string& getFreeLockKey, int rewarded);
  VideoOffer Offer();

  kiln::TweenHandle getBtnAnim;
};

/// Opens the coins panel.
namespace ClaimCoinManager {
kiln::Ref<ClaimCoinScript> Show(bool isLandscape, std::shared_ptr<kiln::Texture> coinTex, int coinCount,
                                kiln::Callback<void(int)> onVideoPlayed, kiln::Ref<kiln::Canvas> renderCanvas = nullptr,
                                kiln::Ref<kiln::Transform> tran = nullptr);
}

}  // namespace plumwick
