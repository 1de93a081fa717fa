/*
 * Turns calendar fields into seconds since 1970 and back, and tells the present date and time.
 * Date arithmetic passes through ToSeconds and FromSeconds, so timegm and gmtime_r do the carrying
 * of days, months and leap years. The present comes from the system's clock until Calendar::Set
 * stores a SetCalendar; from then on UtcSeconds and UtcOffset answer from that, and UtcNow and
 * LocalNow follow them.
 */
#include "kiln/system/calendar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "kiln/reflect/class.h"
#include "kiln/system/time.h"

namespace kiln {
namespace {

constexpr int64_t kFirstSecond = -62'135'596'800;  // 0001-01-01 00:00:00
constexpr int64_t kLastSecond = 253'402'300'799;   // 9999-12-31 23:59:59
constexpr int kTmFirstYear = 1900;

// Case matters: M is the month and m the minute.
constexpr std::pair<char, int DateTime::*> kPatternLetters[] = {{'y', &DateTime::year},   {'M', &DateTime::month},
                                                                {'d', &DateTime::day},    {'H', &DateTime::hour},
                                                                {'m', &DateTime::minute}, {'s', &DateTime::second}};

// Its mere existence switches the calendar away from the system's clock. `utcAtStart` is the UTC
// time at which Time::Real was zero.
struct SetCalendar {
  double utcAtStart = 0;
  int utcOffset = 0;
};

// The clamp keeps the year small enough for tm's int, so the result of gmtime_r needs no check.
std::tm Fields(int64_t seconds) {
  const std::time_t time = std::clamp(seconds, kFirstSecond, kLastSecond);
  std::tm fields{};
  gmtime_r(&time, &fields);
  return fields;
}

// Rounds down, not towards zero: half a second before 1970 is second -1, still 23:59:59 of the day
// before.
int64_t WholeUtcSeconds() { return static_cast<int64_t>(std::floor(Calendar::UtcSeconds())); }

void DescribeCalendar(Namespace& c) {
  c.StaticProperty("utcSeconds", &Calendar::UtcSeconds)
      .StaticProperty("utcOffset", &Calendar::UtcOffset)
      .StaticProperty("utcNow", &Calendar::UtcNow)
      .StaticProperty("localNow", &Calendar::LocalNow);
}

}  // namespace

DateTime DateTime::FromSeconds(int64_t seconds) {
  const std::tm t = Fields(seconds);
  return {t.tm_year + kTmFirstYear, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

// timegm carries excess fields over: 2023-02-30 becomes March 2. Month and year are clamped first
// so that subtracting 1 or 1900 cannot overflow an int.
int64_t DateTime::ToSeconds() const {
  constexpr int kFarOff = 1'000'000;
  std::tm fields{.tm_sec = second,
                 .tm_min = minute,
                 .tm_hour = hour,
                 .tm_mday = day,
                 .tm_mon = std::clamp(month, -kFarOff, kFarOff) - 1,
                 .tm_year = std::clamp(year, -kFarOff, kFarOff) - kTmFirstYear};
  return timegm(&fields);
}

DateTime DateTime::AddSeconds(int64_t seconds) const {
  // The clamp is the length of the whole calendar, enough to go from either end to the other, and
  // it keeps the sum from overflowing.
  return FromSeconds(ToSeconds() + std::clamp(seconds, kFirstSecond - kLastSecond, kLastSecond - kFirstSecond));
}

int DateTime::DayOfWeek() const { return Fields(ToSeconds()).tm_wday; }

// Cuts the pattern into runs of one repeated character. For 2024-03-05, "d/M/yy" gives "5/3/24".
// The run's length is a least width, so a single y still writes 2024.
std::string DateTime::Format(std::string_view pattern) const {
  std::string text;
  while (!pattern.empty()) {
    const std::string_view run = pattern.substr(0, pattern.find_first_not_of(pattern[0]));
    const auto* letter = std::ranges::find(kPatternLetters, run[0], [](const auto& entry) { return entry.first; });
    if (letter == std::end(kPatternLetters)) {
      text += run;
    } else {
      text += fmt::format("{:0{}}", run == "yy" ? year % 100 : this->*letter->second, run.size());
    }
    pattern.remove_prefix(run.size());
  }
  return text;
}

double Calendar::UtcSeconds() {
  if (const auto* set = FindService<SetCalendar>()) return set->utcAtStart + Time::Real();
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int Calendar::UtcOffset() {
  if (const auto* set = FindService<SetCalendar>()) return set->utcOffset;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r need not read the zone's settings itself, so tzset does it first.
  tzset();
  localtime_r(&now, &local);
  return static_cast<int>(local.tm_gmtoff);
}

DateTime Calendar::UtcNow() { return DateTime::FromSeconds(WholeUtcSeconds()); }
DateTime Calendar::LocalNow() { return DateTime::FromSeconds(WholeUtcSeconds() + UtcOffset()); }

void Calendar::Set(const DateTime& local, int utcOffset) {
  constexpr double kAgainstRounding = 1e-5;  // sixty frames of a sixtieth must reach the next second
  // Time::Real is taken off here because UtcSeconds adds it again: with local second 100000,
  // offset 3600 and Real at 5, 96395 is stored and UTC reads 96400 now.
  Service<SetCalendar>() = {local.ToSeconds() - utcOffset - Time::Real() + kAgainstRounding, utcOffset};
}

void DateTime::Describe(Class<DateTime>& c) {
  // Adding 0 seconds brings the fields into range: month 14 of 2023 becomes February 2024. The
  // comparisons below go field by field, which is the order of time only for fields in range.
  c.Constructor([](int y, int mo, int d, int h, int mi, int s) { return DateTime{y, mo, d, h, mi, s}.AddSeconds(0); })
      .Names({"y", "mo", "d", "h", "mi", "s"})
      .Defaults(0, 0, 0)
      .Field("year", &DateTime::year, kSaved | kScript)
      .Field("month", &DateTime::month, kSaved | kScript)
      .Field("day", &DateTime::day, kSaved | kScript)
      .Field("hour", &DateTime::hour, kSaved | kScript)
      .Field("minute", &DateTime::minute, kSaved | kScript)
      .Field("second", &DateTime::second, kSaved | kScript)
      .Property("dayOfWeek", &DateTime::DayOfWeek)
      .Static("FromSeconds", &DateTime::FromSeconds)
      .Names({"seconds"})
      .Method("ToSeconds", &DateTime::ToSeconds)
      .Method("AddSeconds", &DateTime::AddSeconds)
      .Names({"seconds"})
      .Method("Format", &DateTime::Format)
      .Names({"pattern"})
      .Static("__eq", [](DateTime a, DateTime b) { return a == b; })
      .Names({"a", "b"})
      .Static("__lt", [](DateTime a, DateTime b) { return a < b; })
      .Names({"a", "b"})
      .Static("__le", [](DateTime a, DateTime b) { return a <= b; })
      .Names({"a", "b"})
      .Static("__tostring", [](DateTime time) { return time.Format(); })
      .Names({"time"});
}

KILN_CLASS(DateTime);
KILN_NAMESPACE(Calendar, DescribeCalendar);

}  // namespace kiln
