/*
 * Runs Lua snippets through Eval and compares the text they return with expected values, so that
 * the names scripts use stay bound to the promotion manager, its UI manager and the picture
 * components. Several returned values come back as one comma-separated string. The second test
 * calls PromoteVideoCache directly and pins its path rule and its hash to fixed numbers.
 */
#include "bridge/ads.h"
#include "promotion/manager/video_cache.h"
#include "promotion_fixture.h"

namespace plumwick {
namespace {

using namespace testing;

class PromotionScripts : public PromotionTest {};

TEST_F(PromotionScripts, ScriptsReachTheManagerTheUiAndTheirRecords) {
  EXPECT_EQ(Eval(R"lua(
    ZNUtils.InitPromote()
    local manager = PromoteManager.Instance
    manager:ReportAd('com.jelly', PromoteConst.AD_ACTION_SHOW, 'http://x/p.png', 'inner', 'inter', 'inner', '', '', '',
                     'http://x/p.png')
    manager.currentInterstitial = nil
    local icon = manager:GetRandomIcon(false)
    return manager.isMoreGameEnabled, manager.isInterstitialReady, manager.language, manager.deviceModel,
           manager.appKey, icon.icon ~= nil, manager:GetVideoShortLocalPath('http://x/clip.mp4?v=2'),
           #manager:GetBanners(), manager:GetTexture('') == nil, PromoteUIManager.isMoreGameCanShow)lua"),
            "false,false,en,IOS,com.plumwick.kids,true,more_game/video/" +
                std::to_string(PromoteVideoCache::UrlHash("http://x/clip.mp4?v=2")) + ".mp4?v=2,0,true,false");

  // Empties the queue first, so that the count below covers just the eight ShowAds calls.
  DesktopSide::Get().TakeActions();
  Eval("for i = 1, 8 do PromoteUIManager.ShowAds(3) end");
  size_t chartboosts = 0;
  for (const std::string& action : DesktopSide::Get().TakeActions()) {
    chartboosts += action.starts_with(std::to_string(ZNAdUtils::ACTION_VOID_SHOW_CHARTBOOST) + " 3");
  }
  EXPECT_EQ(chartboosts, 8) << "with no house interstitial ready, every slot is Chartboost's";

  EXPECT_EQ(Eval(R"lua(
    local object = SceneObject('Picture')
    local image = object:AddComponent(WebImage)
    image.Radius = 12
    image.extend = Vector2(10, 10)
    image.fetchImageAction = function(url) return nil end
    image.url = 'http://x/y.png'
    return image.extend.x, image.Radius, RoundCornerRawImage.MaxTriangleNum)lua"),
            "10.0,12.0,20");
}

TEST_F(PromotionScripts, VideoPathsKeepOnlyAnExtensionAfterTheLastSlash) {
  // The extension runs from the dot to the end of the url, query included; a dot with nothing
  // after it gives none.
  const std::pair<const char*, const char*> cases[] = {
      {"http://x/clip.mp4?v=2", ".mp4?v=2"}, {"http://x/clip", ""}, {"http://x/clip.", ""}, {"http://x.y/clip", ""}};
  for (const auto& [url, extension] : cases) {
    const std::string path = PromoteVideoCache::GetVideoShortLocalPath(url);
    EXPECT_EQ(path, "more_game/video/" + std::to_string(PromoteVideoCache::UrlHash(url)) + extension) << url;
  }
  // 97 * 31 * 31 + 98 * 31 + 99 = 96354, the character codes of "abc" taken in base 31.
  EXPECT_EQ(PromoteVideoCache::UrlHash("abc"), 96354);
  EXPECT_EQ(PromoteVideoCache::UrlHash("http://x/dd/clip2.mp4"), -1071538721) << "wraps at 32 bits";
  EXPECT_EQ(PromoteVideoCache::UrlHash("http://x/多多/clip.mp4"), 1490034009);
  // The emoji lies outside the 16-bit range, so hashing it as one code point or as UTF-8 bytes
  // would give another number and another file name.
  EXPECT_EQ(PromoteVideoCache::UrlHash("http://x/😀.mp4"), -1212246673) << "a pair of UTF-16 units";
}

}  // namespace
}  // namespace plumwick
