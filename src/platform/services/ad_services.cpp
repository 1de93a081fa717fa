#include "platform/services/ad_services.h"

#include "bridge/bridge.h"
#include "core/text/conversions.h"
#include "kiln/reflect/class.h"
#include "kiln/system/preferences.h"
#include "kiln/system/time.h"

namespace plumwick::ZNUtils {
namespace {

constexpr double kPlayClickInterval = 3;
constexpr char kFirstPlayKey[] = "isFirstPlay";

/// When the play button was last let through, in real time since start-up.
struct PlayClicks {
  std::optional<double> lastAccepted;
};

bool MayClickPlay() {
  std::optional<double>& last = kiln::Service<PlayClicks>().lastAccepted;
  const double now = kiln::Time::Real();
  if (last && now - *last <= kPlayClickInterval) return false;
  last = now;
  return true;
}

}  // namespace

kiln::Vector2 GetAdsRealSize(const std::string& adSize) {
  return ParsePositionString(CallAction_Retstr(_ACTION_RETSTR_GET_ADS_REAL_SIZE, adSize).value_or(""));
}

void ShowChartboostOnPlayButton() {
  if (!MayClickPlay()) return;
  if (kiln::Preferences::GetInt(kFirstPlayKey, 1) != 1) return;
  kiln::Preferences::SetInt(kFirstPlayKey, 0);
  kiln::Preferences::Save();
}

namespace {

void Describe(kiln::Namespace& c) {
  c.Static("GetAdsRealSize", &GetAdsRealSize).Static("ShowChartboostOnPlayButton", &ShowChartboostOnPlayButton);
}

KILN_NAMESPACE(ZNUtils, Describe);

}  // namespace
}  // namespace plumwick::ZNUtils
