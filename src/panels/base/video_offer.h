#pragma once

#include "kiln/kiln.h"
#include "kiln/tween/tween.h"
#include "kiln/ui/image.h"
#include "kiln/ui/raw_image.h"
#include "kiln/ui/text/text.h"

namespace plumwick {

/// The button that offers a gift for a reward video, as the daily bonus and the coins panel show it: a pulsing yellow
/// button with a video badge and two lines while a video is ready, a grey still one that says it is connecting while
/// none is. Its look follows the badge's texture name, which carries "_s" while no video is ready and "_cn" in Chinese.
struct VideoOffer {
  static constexpr float kPulseScale = 1.2f;
  static constexpr float kPulseSeconds = 0.3f;

  kiln::Ref<kiln::Image> button;
  kiln::Ref<kiln::RawImage> badge;
  kiln::Ref<kiln::Text> status, line1, line2;
  kiln::TweenHandle pulse;

  /// Starts the endless pulse from a scale of 1, ending an earlier one.
  void StartPulse();

  /// Shows whether a video is ready. Without `force`, does nothing while the badge already shows it.
  void Show(bool isReady, bool force);

  /// The labels alone.
  void SetLabels(bool isReady) const;
};

}  // namespace plumwick
