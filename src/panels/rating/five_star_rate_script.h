#pragma once

#include <optional>

#include "kiln/kiln.h"
#include "kiln/ui/raw_image.h"

namespace plumwick {

/// The Android side's rating configuration.
struct RewardModel {
  bool ifButtShow = false;
  int buttCloseCountdown = 0;

  static void Describe(kiln::Class<RewardModel>& c);
};

/// Invites the user to rate the app, while it has not been rated and the Android side asks for the prompt. A tap opens
/// the store page; coming back to the app more than 5 s later counts as the rating, for good, and calls OnFinishRate.
class FiveStarRateScript : public kiln::Component {
 public:
  static constexpr char RATE_KEY[] = "Is_Reviewed_Store";
  static constexpr char RATE_TIME_KEY[] = "FiveStartRewardTime";
  static constexpr int REWARD_TIME = 5;

  kiln::Ref<kiln::RawImage> closeBtn;
  kiln::Action OnFinishRate;
  std::string url;
  std::optional<RewardModel> data;

  /// Whether to show the prompt now; reads the configuration afresh.
  bool IsShowRate();

  static void Describe(kiln::Class<FiveStarRateScript>& c);

 private:
  void OnFirstFrame() override { StartRoutine(Appear()); }
  void OnTeardown() override;
  kiln::Routine Appear();
  void OnTap();
  void OnClose();
  void OnForeground();
};

}  // namespace plumwick
