#pragma once

#include "bridge/actions.h"
#include "bridge/desktop_side.h"
#include "core/settings/setting_reader.h"
#include "kiln/graphics/screen.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/input/input.h"
#include "kiln/system/calendar.h"
#include "kiln/ui/ui_rect.h"
#include "promotion/manager/promote_manager.h"
#include "promotion/wire/promote_log.h"
#include "support/engine_test.h"
#include "support/http_server.h"

namespace plumwick {

/// A device with a known app, channel, id and local time, whose promotion and tracking servers listen on loopback.
/// The promotion server answers nothing, and the tracking server takes every report, until a test says otherwise.
class PromotionTest : public ::test::EngineTest {
 protected:
  static constexpr char kAppId[] = "com.plumwick.kids";
  static constexpr char kDeviceId[] = "3f2a9c00000A";
  static constexpr char kEntryPath[] = "/promote_app/more/icon_info/v1";
  static constexpr char kInterstitialPath[] = "/promote_app/cross/ad_info/v1";
  static constexpr char kReportPath[] = "/v2/promo";
  static constexpr int kUtcPlusEight = 8 * 3600;

  PromotionTest() {
    server.On(kEntryPath, {.body = ""});
    server.On(kInterstitialPath, {.body = ""});
    server.On(kReportPath, {.body = R"({"act":1,"msg":"ok","data":null})"});
    SetUpDevice();
  }

  void SetUpDevice(const std::string& channel = "GOOGLE_PLAY") {
    Settings().PromotionServer = server.Url();
    Settings().PromotionTrackingServer = server.Url();
    DesktopSide& side = DesktopSide::Get();
    side.replies[ZNUtils::_ACTION_RETSTR_GET_ANDROID_PACKAGENAME] = kAppId;
    side.replies[ZNUtils::_ACTION_RETSTR_GET_PEMRA_CHANNEL_NAME] = channel;
    side.replies[ZNUtils::ACTION_RETSTR_GET_IDFA_ORIGINAL] = kDeviceId;
    side.replies[ZNUtils::ACTION_RETSTR_GET_THISAPP_VERSION_NAME] = "1.4.4";
    kiln::Calendar::Set(kStart, kUtcPlusEight);
    PromoteLog::Enabled() = true;
  }

  void RestartDevice() {
    Restart();
    SetUpDevice();
  }

  /// A PNG of one colour.
  static std::string Png(int width, int height, const kiln::Color& color) {
    kiln::Texture picture(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) picture.SetPixel(x, y, color);
    }
    return picture.EncodePng();
  }

  /// Waits until the server has had that many requests for `path`, stepping game time a tenth of a second a frame.
  bool AwaitRequests(const std::string& path, size_t count) {
    return StepUntil([&] { return server.Requests(path).size() >= count; }, 0.1);
  }

  void Tap(const kiln::UiRect& rect) {
    const kiln::Vector2 at = rect.ScreenPosition();
    kiln::Input::FeedTouch(0, kiln::TouchPhase::kBegan, at);
    Step();
    kiln::Input::FeedTouch(0, kiln::TouchPhase::kEnded, at);
    Step();
  }

  /// Saves the screen where PLUMWICK_TEST_SHOTS says.
  static void Look(const std::string& name) {
    if (const char* shots = std::getenv("PLUMWICK_TEST_SHOTS"))
      kiln::Screen::SaveScreenshot(std::string(shots) + "/" + name);
  }

  static inline const kiln::DateTime kStart{2026, 3, 4, 10, 0, 0};

  ::test::HttpServer server;
};

}  // namespace plumwick
