#include "promotion/wire/report.h"

#include "core/net/common_requests.h"
#include "kiln/net/web_request.h"
#include "kiln/reflect/json.h"
#include "kiln/system/calendar.h"
#include "promotion/wire/promote_const.h"
#include "promotion/wire/requests.h"

namespace plumwick::Report {
namespace {

constexpr int kSecondsAnHour = 3600;
constexpr int kFirstClientError = 400;
constexpr int kFirstServerError = 500;

bool IsRefusedForGood(const kiln::WebRequest& request) {
  return request.IsHttpError() && request.Status() >= kFirstClientError && request.Status() < kFirstServerError;
}

}  // namespace

kiln::Routine Resend(std::string appKey, std::string body, Delivery onEnded) {
  std::string url = PromoteConst::REPORT_URL_AD();
  if (url.empty() || !CommonRequests::detail::IsReachable()) {
    onEnded(false);
    co_return;
  }
  std::string sign;
  if (!appKey.empty()) {
    sign = Requests::GetSignValue(appKey, body);
    PromoteLog::Info("KEY: {}  <-  {}", sign, body);
  }
  const std::shared_ptr<kiln::WebRequest> request =
      kiln::WebRequest::Send(CommonRequests::detail::JsonPost(std::move(url), std::move(body), "sign", sign));
  co_await request;
  if (!request->Succeeded()) kiln::LogError("{}", CommonRequests::detail::FailureLine(*request));
  onEnded(request->Succeeded() || IsRefusedForGood(*request));
}

kiln::Routine ReportAd(std::string appKey, std::string udid, std::string appId, std::string promoteAppId,
                       std::string deviceType, std::string channel, std::string version, std::string actionType,
                       std::string adSource, std::string adShowType, std::string pictureId, std::string adLocation) {
  const ReportRequestModel report{.udid = std::move(udid),
                                  .appId = std::move(appId),
                                  .promoteAppId = std::move(promoteAppId),
                                  .deviceType = std::move(deviceType),
                                  .channel = std::move(channel),
                                  .version = std::move(version),
                                  .actionType = std::move(actionType),
                                  .adSource = std::move(adSource),
                                  .adShowType = std::move(adShowType),
                                  .pictureId = std::move(pictureId),
                                  .adLocation = std::move(adLocation),
                                  .localTime = LocalTime(),
                                  .localTimeZone = LocalTimeZone()};
  kiln::Routine send = Resend(std::move(appKey), ToJson(report));
  co_await std::move(send);
}

std::string LocalTime() { return kiln::Calendar::LocalNow().Format("yyyy-MM-dd HH:mm:ss"); }

std::string LocalTimeZone() {
  const int offset = kiln::Calendar::UtcOffset();
  const int hours = offset / kSecondsAnHour;
  return fmt::format("{}{:02}:00", offset < 0 && hours != 0 ? '-' : '+', std::abs(hours));
}

std::string ToJson(const ReportRequestModel& report) { return kiln::ToJson(report); }

namespace {

KILN_NAMESPACE(Report, [](kiln::Namespace& c) {
  c.Static("Resend", &Resend)
      .Names({"appKey", "body", "onEnded"})
      .Defaults(nullptr)
      .Static("ReportAd", &ReportAd)
      .Names({"appKey", "udid", "appId", "promoteAppId", "deviceType", "channel", "version", "actionType", "adSource",
              "adShowType", "pictureId", "adLocation"})
      .Static("LocalTime", &LocalTime)
      .Static("LocalTimeZone", &LocalTimeZone);
});

}  // namespace
}  // namespace plumwick::Report
