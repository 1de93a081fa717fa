/*
 * Converts percent escapes, file URLs and HTTP dates, and offers the two escape functions to
 * scripts under Url. The functions keep no state and work on bytes, so a UTF-8 character becomes
 * one escape for each of its bytes.
 */
#include "kiln/net/url.h"

#include <curl/curl.h>

#include <charconv>

#include "kiln/reflect/class.h"
#include "kiln/system/calendar.h"
#include "kiln/system/text.h"

namespace kiln {
namespace {

constexpr std::string_view kUnreserved = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

void Describe(Namespace& c) {
  c.Static("PercentEncode", &PercentEncode)
      .Names({"text", "keep"})
      .Defaults(std::string())
      .Static("PercentDecode", &PercentDecode)
      .Names({"text"});
}

}  // namespace

std::string PercentEncode(std::string_view text, std::string_view keep) {
  std::string encoded;
  for (const char c : text) {
    if (kUnreserved.find(c) != kUnreserved.npos || keep.find(c) != keep.npos) {
      encoded += c;
    } else {
      // Without the cast, a byte above 127 could be a negative number: "é" in UTF-8 must give
      // "%C3%A9".
      encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return encoded;
}

std::string PercentDecode(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = 0;
    const char* digits = text.data() + i + 1;
    // Both digits must be there and be read: "%20" is a space, while "%4" at the end and "%4G"
    // stay as they are.
    const bool isEscape =
        text[i] == '%' && i + 2 < text.size() && std::from_chars(digits, digits + 2, byte, 16).ptr == digits + 2;
    decoded += isEscape ? static_cast<char>(byte) : text[i];
    if (isEscape) i += 2;
  }
  return decoded;
}

std::optional<Path> FileOfUrl(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  if (ToLower(url.substr(0, kScheme.size())) != kScheme) return std::nullopt;
  url.remove_prefix(kScheme.size());
  if (url.starts_with("localhost/")) url.remove_prefix(url.find('/'));
  url.remove_prefix(std::min(url.find_first_not_of('/'), url.size()));

  const std::string asWritten = std::string("/").append(url);
  std::error_code unknown;
  // The path as written goes first, so a file really named "a%20b" is found. Only if there is none
  // is "a b" meant.
  const std::string path = std::filesystem::exists(asWritten, unknown) ? asWritten : PercentDecode(asWritten);
  // An escape "%00" decodes to a zero byte, at which the system would cut the path short.
  return path.find('\0') == path.npos ? std::optional<Path>(path) : std::nullopt;
}

std::string FormatHttpDate(int64_t utcSeconds) {
  constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const DateTime time = DateTime::FromSeconds(utcSeconds);
  return fmt::format("{}, {:02} {} {} GMT", kDays[time.DayOfWeek()], time.day, kMonths[time.month - 1],
                     time.Format("yyyy HH:mm:ss"));
}

std::optional<int64_t> ParseHttpDate(const std::string& text) {
  // The parser would take the year 0001 for 2001.
  constexpr size_t kYearAt = std::string_view("Sun, 06 Nov ").size();
  // The prefix has 12 characters, so the comparison starts at index 11, the space before the year,
  // and matches the years 0000 to 0099.
  if (text.size() > kYearAt && text.compare(kYearAt - 1, 3, " 00") == 0) return std::nullopt;
  const std::time_t seconds = curl_getdate(text.c_str(), nullptr);
  return seconds == -1 ? std::nullopt : std::optional<int64_t>(seconds);
}

KILN_NAMESPACE(Url, Describe);

}  // namespace kiln
