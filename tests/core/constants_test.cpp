/*
 * Checks how long a cached file counts as valid, how today's date is written and which addresses
 * come out of the settings. The tests move the calendar and fill in settings, then ask again. The
 * platform's answers come from a reply table on the desktop side, keyed by action.
 */
#include "bridge/actions.h"
#include "bridge/desktop_side.h"
#include "core/g.h"
#include "core/settings/setting_reader.h"
#include "kiln/system/calendar.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
namespace fs = std::filesystem;

using Constants = test::EngineTest;

TEST_F(Constants, ACachedFileIsValidForADayOnTheCalendar) {
  const Path file = folder.Write("cache/picture.png", "png");
  const double written = Calendar::UtcSeconds();
  // One second past 24 hours (1/3600 of an hour) is already too old, while exactly 24 hours still
  // passes, so the limit is inclusive.
  const struct {
    double hoursLater;
    bool isValid;
  } cases[] = {{23 + 59.0 / 60, true}, {24, true}, {24 + 1.0 / 3600, false}};
  for (const auto& [hoursLater, isValid] : cases) {
    // Each case counts from the same start, not from the case before. The cast drops the fraction
    // of a second, which leaves the 24 hour case at or just under the limit and the last one still
    // over it.
    Calendar::Set(DateTime::FromSeconds(static_cast<int64_t>(written + hoursLater * 3600)));
    EXPECT_EQ(G::IsCacheValid(file), isValid) << hoursLater;
  }
  EXPECT_FALSE(G::IsCacheValid((folder / "cache/missing.png").string()));
}

TEST_F(Constants, TodayIsWrittenWithoutPaddingAndTheStoreLinkFollowsTheChannel) {
  Calendar::Set({2024, 3, 7, 23, 59, 59});
  EXPECT_EQ(G::GetDateString(), "2024-3-7");
  EXPECT_EQ(Eval("return G.GetDateString()"), "2024-3-7");

  Settings().DeveloperPageAndroid = "https://store.test/developer";
  // No channel reply has been set yet, so the market link wins although a developer page is
  // configured.
  EXPECT_EQ(G::DEFAULT_URL_ANDROID(), "market://details?id=com.pemra.plumwick");
  Restart();  // the channel is asked once a run
  Settings().DeveloperPageAndroid = "https://store.test/developer";
  DesktopSide::Get().replies[ZNUtils::_ACTION_RETSTR_GET_PEMRA_CHANNEL_NAME] = "Google";
  EXPECT_EQ(G::DEFAULT_URL_ANDROID(), "https://store.test/developer");
  EXPECT_EQ(G::AD_URL_INTERSITIAL(), "") << "no server, no address";
  Settings().PromotionServer = "https://promote.test";
  EXPECT_EQ(G::AD_URL_INTERSITIAL(), "https://promote.test/promote_app/cross/ad_info/v1");
}

}  // namespace
}  // namespace plumwick
