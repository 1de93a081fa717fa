#pragma once

#include "kiln/kiln.h"
#include "promotion/wire/report_records.h"

/// Report events for the promotion tracking server, posted to REPORT_URL_AD and signed with the app key.
namespace plumwick::Report {

/// Tells whether the server has taken the report: it answered with success, or refused it for good with a 4xx
/// status. A report that it never answered, or answered with another failure, is still to be sent.
using Delivery = kiln::Callback<void(bool isDelivered)>;

/// Posts one report body that was built before. With no tracking server set, nothing is sent or delivered.
kiln::Routine Resend(std::string appKey, std::string body, Delivery onEnded = nullptr);

/// Builds a report from its arguments, stamped with the local time, and posts it at once.
kiln::Routine ReportAd(std::string appKey, std::string udid, std::string appId, std::string promoteAppId,
                       std::string deviceType, std::string channel, std::string version, std::string actionType,
                       std::string adSource, std::string adShowType, std::string pictureId, std::string adLocation);

/// The device's local time, "yyyy-MM-dd HH:mm:ss".
std::string LocalTime();

/// The whole hours of the device's UTC offset, truncated toward zero: UTC+5:30 gives "+05:00", UTC-3:30 "-03:00".
std::string LocalTimeZone();

/// Of the body and the key.
std::string ToJson(const ReportRequestModel& report);

}  // namespace plumwick::Report
