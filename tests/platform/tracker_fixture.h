#pragma once

#include "bridge/actions.h"
#include "bridge/desktop_side.h"
#include "core/settings/setting_reader.h"
#include "kiln/system/calendar.h"
#include "kiln/system/device.h"
#include "support/engine_test.h"
#include "support/http_server.h"

namespace plumwick {

/// A device with a known id and version, at a known local time, whose tracking server listens on loopback.
class TrackerTest : public ::test::EngineTest {
 protected:
  static constexpr char kAppKey[] = "secret";
  static constexpr char kDeviceId[] = "3f2a9c00000A";

  TrackerTest() {
    server.On("/track.do", {.status = 200, .body = "ok"});
    SetUpDevice();
  }

  void SetUpDevice(std::string_view version = "1.4.4") {
    Settings().TrackingServer = server.Url();
    DesktopSide& side = DesktopSide::Get();
    side.replies[ZNUtils::ACTION_RETSTR_GET_THISAPP_VERSION_NAME] = std::string(version);
    side.replies[ZNUtils::ACTION_RETSTR_GET_IDFA_ORIGINAL] = kDeviceId;
    kiln::Calendar::Set(kStart);
  }

  void RestartDevice() {
    Restart();
    SetUpDevice();
  }

  /// The bodies that reached the server, once `count` of them have.
  std::vector<std::string> Bodies(size_t count) {
    EXPECT_TRUE(StepUntil([&] { return server.Requests("/track.do").size() >= count; }))
        << "only " << server.Requests("/track.do").size();
    std::vector<std::string> bodies;
    for (const auto& request : server.Requests("/track.do")) bodies.push_back(request.body);
    return bodies;
  }

  /// The body of the one event of that action that reached the server, once it has.
  std::string BodyOf(std::string_view action) {
    std::vector<std::string> found;
    const auto find = [&] {
      found.clear();
      for (const auto& request : server.Requests("/track.do")) {
        if (request.body.find(fmt::format(R"("action":"{}")", action)) != std::string::npos) {
          found.push_back(request.body);
        }
      }
      return !found.empty();
    };
    EXPECT_TRUE(StepUntil(find)) << action;
    EXPECT_EQ(found.size(), 1) << action;
    return found.empty() ? "" : found.front();
  }

  /// The action of each event that reached the server, in order of arrival: posts in flight together may pass each
  /// other.
  std::vector<std::string> Actions(size_t count) {
    std::vector<std::string> actions;
    for (const std::string& body : Bodies(count)) {
      const size_t at = body.find("\"action\":\"") + 10;
      actions.push_back(body.substr(at, body.find('"', at) - at));
    }
    return actions;
  }

  static inline const kiln::DateTime kStart{2026, 3, 4, 10, 0, 0};

  ::test::HttpServer server;
};

}  // namespace plumwick
