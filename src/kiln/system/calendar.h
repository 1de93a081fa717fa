#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "kiln/reflect/fwd.h"

namespace kiln {

/// What a calendar and a clock on the wall show, in no particular zone.
struct DateTime {
  /// From seconds since 1970-01-01 00:00:00, held within the years 1 to 9999.
  static DateTime FromSeconds(int64_t seconds);

  /// The reverse. Fields beyond their range carry over: day 32 of January is the first of February.
  int64_t ToSeconds() const;

  DateTime AddSeconds(int64_t seconds) const;

  /// 0 for Sunday.
  int DayOfWeek() const;

  /// In `pattern`, runs of y, M, d, H, m and s are the fields, padded with zeros to the length of the run ("yy" is the
  /// year's last two digits). Anything else is copied.
  std::string Format(std::string_view pattern = "yyyy-MM-dd HH:mm:ss") const;

  auto operator<=>(const DateTime&) const = default;

  static void Describe(Class<DateTime>& c);

  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

/// The device's date and time. Main thread only.
namespace Calendar {

/// Since 1970-01-01 00:00:00 UTC, with the fraction.
double UtcSeconds();

/// How many seconds the local time is ahead of UTC now.
int UtcOffset();

DateTime UtcNow();
DateTime LocalNow();

/// Puts the device at that local time and zone. From then on the calendar moves with Time::Real.
void Set(const DateTime& local, int utcOffset = 0);

}  // namespace Calendar
}  // namespace kiln
