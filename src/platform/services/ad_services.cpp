/*
 * Asks the bridge for a banner size, records the first press of the play button in the
 * preferences, and registers both functions under ZNUtils.
 */
#include "platform/services/ad_services.h"

#include "bridge/bridge.h"
#include "core/gameplay/play_helpers.h"
#include "core/text/conversions.h"
#include "kiln/reflect/class.h"
#include "kiln/system/preferences.h"

namespace plumwick::ZNUtils {
namespace {

constexpr char kPlayClickKey[] = "playClick";
constexpr float kPlayClickInterval = 3;
constexpr char kFirstPlayKey[] = "isFirstPlay";

}  // namespace

kiln::Vector2 GetAdsRealSize(const std::string& adSize) {
  return ParsePositionString(CallAction_Retstr(_ACTION_RETSTR_GET_ADS_REAL_SIZE, adSize).value_or(""));
}

void ShowChartboostOnPlayButton() {
  if (!CanClick(kPlayClickKey, kPlayClickInterval)) return;
  // A missing key reads as 1, so the first press passes; the 0 stored below turns back later ones,
  // also after a restart.
  if (kiln::Preferences::GetInt(kFirstPlayKey, 1) != 1) return;
  kiln::Preferences::SetInt(kFirstPlayKey, 0);
  kiln::Preferences::Save();
}

namespace {

void Describe(kiln::Namespace& c) {
  c.Static("GetAdsRealSize", &GetAdsRealSize)
      .Names({"adSize"})
      .Static("ShowChartboostOnPlayButton", &ShowChartboostOnPlayButton);
}

KILN_NAMESPACE(ZNUtils, Describe);

}  // namespace
}  // namespace plumwick::ZNUtils
