/*
 * Turns events into signed JSON documents and posts them to the configured server. Init creates
 * the instance whose routines carry the posts, and OnCreate sends the first-run events and starts
 * a one-second tick. Pause and resume produce the background, session and login events, and the
 * tick produces them again around local midnight. A failed post is retried and then given to
 * BFBrokenNetworkLog, which brings it back through ResendTrackBFEvent; events made offline go
 * there directly, and a 400 answer ends an event. While the app quits, a post blocks instead of
 * running as a routine. The session index and the last session's end live in the preferences.
 */
#include "platform/tracking/brightfold_helper.h"

#include "bridge/device_facts.h"
#include "core/crypto/crypt_utils.h"
#include "core/settings/setting_reader.h"
#include "core/text/i18n.h"
#include "core/text/numbers.h"
#include "kiln/graphics/graphics_driver.h"
#include "kiln/net/web_request.h"
#include "kiln/script/lua_environment.h"
#include "kiln/system/application.h"
#include "kiln/system/device.h"
#include "kiln/system/preferences.h"
#include "kiln/system/system_info.h"
#include "platform/grouping/otterby_cs_utils.h"
#include "platform/tracking/bf_broken_network_log.h"
#include "platform/tracking/bf_utils.h"

namespace plumwick {
namespace {

namespace Preferences = kiln::Preferences;

// These names are where earlier runs stored their values. Renaming this one, for example, would
// make an installed app send its first-run events again.
constexpr char kInstallKey[] = "_BF_INSTALL";
constexpr char kLevelKey[] = "BF_LEVEL";
constexpr char kDownloadedGamesKey[] = "DownloadedGamesCount";
constexpr char kBadRequest[] = "400 Bad Request";
constexpr int kBadRequestStatus = 400;
constexpr size_t kConfVersionLength = 4;
constexpr int64_t kDaySeconds = 86'400;
constexpr int64_t kLastSecondOfDay = kDaySeconds - 1;
constexpr double kPostTimeout = 10;
/// How long the end of the run waits for each event it still sends; one that takes longer waits for the next run.
constexpr double kLastPostTimeout = 2;
/// After a failed post, the pauses before each further try.
constexpr float kRetryPauses[] = {1, 2, 4};

/// How the driver supports a texture format of the event's list: by the API's core from a major version on, by the
/// compressed form that it lists, or by an extension. A format may have several rows; any one that holds will do.
struct TextureFormatSupport {
  int code;
  int coreSince = 0;
  int compressed = 0;
  std::string_view extension;
};

constexpr int kCore3 = 3;
// Rows stay in ascending order of code, with rows of one code side by side:
// SupportedTextureFormats drops repeats by looking at the last code only, and TextureFormatRuns
// joins only codes that follow each other.
constexpr TextureFormatSupport kTextureFormats[] = {
    {1, kCore3},                                   // Alpha8
    {2, kCore3},                                   // ARGB4444
    {3, kCore3},                                   // RGB24
    {4, kCore3},                                   // RGBA32
    {5, kCore3},                                   // ARGB32
    {7, kCore3},                                   // RGB565
    {9, 0, 0, "GL_EXT_texture_norm16"},            // R16
    {10, 0, 0x83F0},                               // DXT1
    {12, 0, 0x83F3},                               // DXT5
    {13, kCore3},                                  // RGBA4444
    {14, 0, 0, "GL_EXT_texture_format_BGRA8888"},  // BGRA32
    {15, kCore3},                                  // RHalf
    {16, kCore3},                                  // RGHalf
    {17, kCore3},                                  // RGBAHalf
    {18, kCore3},                                  // RFloat
    {19, kCore3},                                  // RGFloat
    {20, kCore3},                                  // RGBAFloat
    {22, kCore3},                                  // RGB9e5Float
    {24, 0, 0x8E8F},                               // BC6H
    {25, 0, 0x8E8C},                               // BC7
    {26, 0, 0x8DBB},                               // BC4
    {27, 0, 0x8DBD},                               // BC5
    {28, 0, 0x83F0},                               // DXT1Crunched, unpacked to DXT1
    {29, 0, 0x83F3},                               // DXT5Crunched
    {30, 0, 0x8C01},                               // PVRTC_RGB2
    {31, 0, 0x8C03},                               // PVRTC_RGBA2
    {32, 0, 0x8C00},                               // PVRTC_RGB4
    {33, 0, 0x8C02},                               // PVRTC_RGBA4
    {34, 0, 0x8D64},                               // ETC_RGB4
    {34, 0, 0x9274},                               // which ETC2's RGB reads as it is
    {35, 0, 0x8C92},                               // ATC_RGB4
    {36, 0, 0x87EE},                               // ATC_RGBA8
    {41, 0, 0x9270},                               // EAC_R
    {42, 0, 0x9271},                               // EAC_R_SIGNED
    {43, 0, 0x9272},                               // EAC_RG
    {44, 0, 0x9273},                               // EAC_RG_SIGNED
    {45, 0, 0x9274},                               // ETC2_RGB
    {46, 0, 0x9276},                               // ETC2_RGBA1
    {47, 0, 0x9278},                               // ETC2_RGBA8
    {48, 0, 0x93B0},
    {49, 0, 0x93B2},
    {50, 0, 0x93B4},  // ASTC_RGB_4x4, 5x5, 6x6
    {51, 0, 0x93B7},
    {52, 0, 0x93BB},
    {53, 0, 0x93BD},  // ASTC_RGB_8x8, 10x10, 12x12
    {54, 0, 0x93B0},
    {55, 0, 0x93B2},
    {56, 0, 0x93B4},  // ASTC_RGBA_4x4, 5x5, 6x6
    {57, 0, 0x93B7},
    {58, 0, 0x93BB},
    {59, 0, 0x93BD},  // ASTC_RGBA_8x8, 10x10, 12x12
    {62, kCore3},     // RG16
    {63, kCore3},     // R8
    {64, 0, 0x8D64},  // ETC_RGB4Crunched
    {64, 0, 0x9274},  //
    {65, 0, 0x9278},  // ETC2_RGBA8Crunched
};

/// The shader level of an API version: the first row at or below it.
struct ShaderLevel {
  bool isEmbedded;
  int major;
  int minor;
  int level;
};

// Versions must fall from row to row within each kind of API, because the first match wins.
// Desktop 4.1 fails the 4.3 row and takes 46 from the 4.0 row; if 3.0 stood first, it would take
// 35.
constexpr ShaderLevel kShaderLevels[] = {
    {true, 3, 2, 50},  {true, 3, 1, 45},  {true, 3, 0, 35},  {true, 2, 0, 30},
    {false, 4, 3, 50}, {false, 4, 0, 46}, {false, 3, 0, 35}, {false, 2, 0, 30},
};

std::vector<int> SupportedTextureFormats(const kiln::GraphicsDriverFacts& driver) {
  std::vector<int> codes;
  for (const TextureFormatSupport& format : kTextureFormats) {
    // A zero or an empty name switches its test off. Without the check for zero, a row with no
    // core version would pass on every driver.
    const bool isSupported = (format.coreSince > 0 && driver.majorVersion >= format.coreSince) ||
                             (format.compressed != 0 && driver.HasCompressedFormat(format.compressed)) ||
                             (!format.extension.empty() && driver.HasExtension(format.extension));
    // When both rows of code 34 hold, the second finds 34 at the end of the list and adds nothing.
    if (isSupported && (codes.empty() || codes.back() != format.code)) codes.push_back(format.code);
  }
  return codes;
}

/// The event's names of the graphics APIs; "Null" is a run that has drawn nothing.
std::string ApiName(const kiln::GraphicsDriverFacts* driver) {
  if (!driver) return "Null";
  if (driver->isEmbedded) return driver->majorVersion >= kCore3 ? "OpenGLES3" : "OpenGLES2";
  return driver->majorVersion >= kCore3 ? "OpenGLCore" : "OpenGL2";
}

int ShaderLevelOf(const kiln::GraphicsDriverFacts& driver) {
  for (const ShaderLevel& row : kShaderLevels) {
    // A higher major version passes whatever its minor one is, so 4.0 is above 3.2.
    const bool isAtOrBelow =
        driver.majorVersion > row.major || (driver.majorVersion == row.major && driver.minorVersion >= row.minor);
    if (row.isEmbedded == driver.isEmbedded && isAtOrBelow) return row.level;
  }
  return 0;
}

// Appends the text as a JSON string, quotes included. Bytes from 0x80 on pass unchanged, which
// keeps UTF-8 text intact.
void QuoteInto(std::string& json, std::string_view text) {
  json.push_back('"');
  for (const char c : text) {
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\b':
        json += "\\b";
        break;
      case '\f':
        json += "\\f";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and be escaped as a control character.
        if (static_cast<unsigned char>(c) < 0x20) {
          json += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
        } else {
          json.push_back(c);
        }
    }
  }
  json.push_back('"');
}

/// A parameter's default text: text as it is, integers in decimal, fractions with up to 15 significant digits.
std::string TextOf(const kiln::Value& value) {
  // The conversions below are tried in order and the first that succeeds decides the text, so
  // moving one can change what is sent. With 15 significant digits, 0.30000000000000004 becomes
  // "0.3".
  if (!value.GetType()) return "";
  if (const auto text = value.To<std::string>()) return *text;
  if (const auto truth = value.To<bool>()) return *truth ? "True" : "False";
  if (const auto integer = value.To<int64_t>()) return std::to_string(*integer);
  if (const auto number = value.To<double>()) return fmt::format("{:.15G}", *number);
  return "";
}

double UtcNow() { return kiln::Calendar::UtcSeconds(); }
// With the offset added, multiples of 86,400 fall on local midnight, which Crosses relies on.
int64_t LocalNow() { return static_cast<int64_t>(std::floor(UtcNow())) + kiln::Calendar::UtcOffset(); }

/// Whether a time of day `secondOfDay` lies in (from, to].
bool Crosses(int64_t from, int64_t to, int64_t secondOfDay) {
  // Counts how often the time of day has come round by t. From 86398 to 86400 with the mark 86399,
  // the quotients floor to -1 and 0, so the mark was crossed. Integer division would round both
  // towards zero and miss it.
  const auto day = [&](int64_t t) { return static_cast<int64_t>(std::floor(double(t - secondOfDay) / kDaySeconds)); };
  // A clock that was set back gives no crossing, and a jump over several days gives one.
  return day(to) > day(from);
}

int LoginStyle(bool isStartLogin) { return isStartLogin ? 1 : 0; }

int NetworkStyle() {
  if (ZNUtils::IsWifiNetworkAvailable()) return 1;
  return ZNUtils::IsNetworkAvailable() ? 2 : 3;
}

/// An event that the end of the run cuts off in flight, kept for the next run. A server that took it just then gets it
/// again; that is better than never.
struct KeptUnlessSettled {
  std::string json;
  // Set once the event is delivered, refused with a 400 or handed to the queue; the destructor
  // then leaves it alone.
  bool isSettled = false;

  // The object lives in the frame of Post, so destroying that routine while it is suspended runs
  // this too. Outside quitting, an unsettled event is not kept.
  ~KeptUnlessSettled() {
    if (isSettled || !kiln::Application::IsQuitting()) return;
    BFBrokenNetworkLog::AddNewLog(std::move(json));
    BFBrokenNetworkLog::Save();
  }
};

// The enumerator's value is the index, so the names must follow the order of the enum, and a new
// enumerator needs a name here.
std::string_view NameOf(BrightfoldHelper::ADS_FAILED failed) {
  constexpr std::string_view kNames[] = {"", "NetworkNotReachable", "NotReady", "UserCancel", "Timeout", "Cooldown"};
  return kNames[static_cast<size_t>(failed)];
}

}  // namespace

BrightfoldHelper::State& BrightfoldHelper::GetState() { return kiln::Service<State>(); }

// Without a server the result is empty rather than the bare path, since StartPost takes an empty
// address as the sign to send nothing.
std::string BrightfoldHelper::BF_URL() {
  const std::string& server = Settings().TrackingServer;
  return server.empty() ? "" : server + BF_PATH;
}

// A later call only replaces the ID and the key; the object and the queue's link to it are made
// once. Both values are stored before the component is added, because OnCreate builds and signs
// the first-run events with them.
void BrightfoldHelper::Init(const std::string& appId, const std::string& appKey) {
  State& state = GetState();
  state.AppID = appId;
  state.AppKey = appKey;
  if (!state.Instance) {
    const kiln::Ref<kiln::SceneObject> object = kiln::SceneObject::Create(kObjectName);
    object->KeepAcrossScenes();
    state.Instance = object->AddComponent<BrightfoldHelper>();
    const kiln::Ref<BrightfoldHelper> tracker = state.Instance;
    BFBrokenNetworkLog::Init(object->GetTransform(),
                             {tracker, [tracker](const std::string& json) { tracker->ResendTrackBFEvent(json); }});
  }
  if (kiln::Application::IsDebugBuild()) TrackBFEvent(BF_EVENT_DAMN_IT, {});
}

void BrightfoldHelper::OnCreate() {
  // The first-run events are posted from here, by the instance.
  GetState().Instance = this;
  sessionStartTime_ = UtcNow();
  // Set before the tick routine starts, as its first tick looks for midnight between this time and
  // its own.
  lastTick_ = LocalNow();
  if (Preferences::GetInt(kInstallKey) == 0) {
    OtterbyCSUtils::SetInstallABConfVersion();
    AbTest::InstallInit();
    // Stored before the events go out, so a run that ends after this save does not report the
    // install a second time.
    Preferences::SetInt(kInstallKey, 1);
    Preferences::Save();
    TrackBFEvent(BF_EVENT_INSTALL, {ZNUtils::GetQuillonBIStyleDeviceType(), ZNUtils::GetDeviceOSFullname(), 0,
                                    kiln::Device::TimeZoneName()});
    TrackDeviceInfo();
  }
  AbTest::LoginInit();
  StartRoutine(TickBySecond());
}

// The checked way in for callers outside. An event that fails a check is dropped with a warning
// and is not queued. The tracker's login, session and device events skip these checks and go
// straight to TrackBFEvent.
void BrightfoldHelper::Track(const std::string& name, const std::vector<kiln::Value>& params) {
  // In the app's language, and naming the script that tracked, as the author who reads it wrote neither.
  const auto warn = [](const char* key) {
    kiln::LogWarning("{}{}", kiln::LuaEnvironment::CallerLocation(), I18N::Get(key));
  };
  if (!GetState().Instance) return warn("TRACKER_NOT_READY");
  if (params.size() > kMostParams) return warn("TRACKER_TOO_MANY_PARAMS");
  TrackBFEvent(name, params);
}

void BrightfoldHelper::TrackBFEvent(const std::string& name, const std::vector<kiln::Value>& params) {
  // Built before the connection is tested, so a queued event keeps the time and level of the
  // moment it happened, however late it is sent.
  std::string json = ToJson(name, params);
  if (!kiln::Device::IsOnline()) {
    BFBrokenNetworkLog::AddNewLog(std::move(json));
    // No later frame saves it.
    if (kiln::Application::IsQuitting()) BFBrokenNetworkLog::Save();
    return;
  }
  kiln::LogInfo("<color=#00FF00>TRACK-BF-EVENT:</color> <color=#F020F0>{}</color>\n{}", name, json);
  StartPost(json);
}

// The stored text goes out unchanged, with the app ID it was built with, but Post signs it anew
// with the present key.
void BrightfoldHelper::ResendTrackBFEvent(const std::string& json) {
  kiln::LogInfo("<color=#00FF00>RESEND-TRACK-BF-EVENT:</color>\n{}", json);
  StartPost(json);
}

void BrightfoldHelper::StartPost(const std::string& json) {
  const kiln::Ref<BrightfoldHelper> tracker = GetState().Instance;
  std::string url = BF_URL();
  // No server is set: the app talks to nobody, and keeps nothing for later.
  if (!tracker || url.empty()) return;
  // Such as the play time's "gameEnd" when the app quits during a game: no frame is left to carry a routine's post.
  if (kiln::Application::IsQuitting()) return PostBeforeTheEnd(url, json);
  tracker->StartRoutine(Post(std::move(url), json));
}

// Blocks for one try, with no retries. A failure other than 400 is queued and saved at once,
// because no later frame would write it.
void BrightfoldHelper::PostBeforeTheEnd(const std::string& url, const std::string& json) {
  const std::shared_ptr<kiln::WebRequest> request = kiln::WebRequest::SendAndWait({.url = url,
                                                                                   .body = json,
                                                                                   .headers = ToHeader(json),
                                                                                   .timeout = kLastPostTimeout,
                                                                                   .stallTimeout = kLastPostTimeout});
  if (request->Succeeded()) return kiln::LogInfo("BF request successed");
  const bool isBadRequest = request->IsHttpError() && request->Status() == kBadRequestStatus;
  kiln::LogInfo("BF error is :{}", isBadRequest ? kBadRequest : request->ErrorText());
  // The stored event would be the same body again, so a 400 is taken as final.
  if (isBadRequest) return;
  BFBrokenNetworkLog::AddNewLog(json);
  BFBrokenNetworkLog::Save();
}

// The parameters are values because the routine goes on after StartPost has returned; references
// would dangle after the first wait.
kiln::Routine BrightfoldHelper::Post(std::string url, std::string json) {
  // Every try carries the signature of the first, even should a later Init change the key.
  const kiln::HttpHeaders headers = ToHeader(json);
  KeptUnlessSettled kept{json};
  // Makes four tries at most: one at once, then one each after 1, 2 and 4 seconds. Attempt 3
  // equals the number of pauses and leaves the loop, so no pause is read past the end of the
  // array.
  for (size_t attempt = 0;; ++attempt) {
    if (attempt > 0) {
      co_await kiln::RealSeconds(kRetryPauses[attempt - 1]);
      kiln::LogInfo("<color=#00FF00>RESENDFAILED-TRACK-BF-EVENT:</color>");
    }
    const std::shared_ptr<kiln::WebRequest> request = kiln::WebRequest::Post(url, json, headers, kPostTimeout);
    co_await request;
    if (request->Succeeded()) {
      kept.isSettled = true;
      kiln::LogInfo("BF request successed");
      co_return;
    }
    const bool isBadRequest = request->IsHttpError() && request->Status() == kBadRequestStatus;
    kiln::LogInfo("BF error is :{}", isBadRequest ? kBadRequest : request->ErrorText());
    // After any other failure this stays false, so that quitting during the next pause or post
    // still keeps the event.
    kept.isSettled = isBadRequest;
    if (isBadRequest) co_return;
    if (attempt == std::size(kRetryPauses)) break;
  }
  // From here the queue has the event. The guard still holds its own copy and would store it twice
  // if the app were quitting.
  kept.isSettled = true;
  BFBrokenNetworkLog::AddUnsent(std::move(json));
}

// Builds the document by hand in a fixed order, with exactly one event in the list. Text from
// outside goes through QuoteInto, since a stray quote would break the document.
std::string BrightfoldHelper::ToJson(const std::string& action, const std::vector<kiln::Value>& params) {
  const State& state = GetState();
  std::string json = "{\"app\":";
  QuoteInto(json, state.AppID);
  json += ",\"client\":\"Android\",\"uid\":";
  QuoteInto(json, ZNUtils::GetDeviceUID());
  json += ",\"ver\":";
  QuoteInto(json, ZNUtils::GetThisAppVerName());
  // The version is written without quotes, so getConfVersion has to return a valid JSON number.
  json += ",\"confVersion\":" + getConfVersion() + ",\"fbid\":null,\"events\":[{\"action\":";
  QuoteInto(json, action);
  // The time is rounded to the nearest second, so 100.6 is sent as "101", whereas the session
  // times are floored.
  json += fmt::format(",\"level\":{},\"time\":\"{}\"", GetLevel(), static_cast<int64_t>(std::nearbyint(UtcNow())));
  for (size_t i = 0; i < params.size(); ++i) {
    // Keys count from 1 and every value is quoted, numbers too: the values 12 and "a" give
    // "v1":"12","v2":"a".
    json += fmt::format(",\"v{}\":", i + 1);
    QuoteInto(json, TextOf(params[i]));
  }
  return json + "}]}";
}

// The signature is the MD5 of the exact body followed by the key. The text passed here must be the
// body posted, byte for byte; even a changed space would give another signature.
kiln::HttpHeaders BrightfoldHelper::ToHeader(const std::string& json) {
  return {{"Content-Type", "application/json"},
          {"sign", kiln::ToLower(CryptUtils::Md5(json + GetState().AppKey, TextEncoding::kUTF8))}};
}

std::string BrightfoldHelper::getConfVersion() {
  // Only digits make a JSON number: a name such as "1.4.4-beta" keeps its digits, and leading zeros go.
  std::string digits;
  for (const char c : ZNUtils::GetThisAppVerName()) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits.push_back(c);
  }
  while (digits.size() < kConfVersionLength) {
    // Short versions are filled with zeros up to three digits, and the fourth place takes the
    // configuration's end number. "1.4" gives 14, then 140, and with the end number "7" 1407. A
    // name with four digits or more, such as "1.12.45", stays 11245.
    digits += digits.size() + 1 == kConfVersionLength ? OtterbyCSUtils::GetABConfVersionEndNumString() : "0";
  }
  const size_t firstSignificant = digits.find_first_not_of('0');
  // For example "0015" becomes "15". Digits that are all zeros become a single "0", as an empty
  // text would leave the JSON without a value.
  return firstSignificant == std::string::npos ? "0" : digits.substr(firstSignificant);
}

// Writes the codes as hexadecimal runs parted by "|", each a first code and, if longer than one, a
// length, not a last code. The codes 15 to 20 and 22 give "F-6|16". The input must ascend without
// repeats for the runs to join; an empty list gives an empty text.
std::string BrightfoldHelper::TextureFormatRuns(const std::vector<int>& supportedCodes) {
  std::string runs;
  int start = 0;
  int length = 0;
  const auto close = [&] {
    if (length > 1) runs += fmt::format("-{:X}", length);
  };
  for (const int code : supportedCodes) {
    if (length > 0 && code == start + length) {
      ++length;
      continue;
    }
    if (length > 0) {
      close();
      runs += '|';
    }
    runs += fmt::format("{:X}", code);
    start = code;
    length = 1;
  }
  // No further code comes to end the last run, so it is closed here.
  close();
  return runs;
}

// The driver's facts may not exist yet on a first run, so the event is then left to a routine that
// waits for them.
void BrightfoldHelper::TrackDeviceInfo() {
  if (kiln::GraphicsDriver::Facts()) return SendDeviceInfo();
  StartRoutine(SendDeviceInfoOnceDrawn());
}

kiln::Routine BrightfoldHelper::SendDeviceInfoOnceDrawn() {
  // Asks again each frame and stops at the limit, so a run that never draws still sends the event,
  // without the driver's facts.
  for (int frame = 0; frame < kFramesToWaitForTheDriver && !kiln::GraphicsDriver::Facts(); ++frame) {
    co_await kiln::NextFrame();
  }
  SendDeviceInfo();
}

void BrightfoldHelper::SendDeviceInfo() {
  // A run that draws nothing has no driver to ask: it says so, as the API "Null" of nothing known.
  const kiln::GraphicsDriverFacts* driver = kiln::GraphicsDriver::Facts();
  const kiln::GraphicsDriverFacts none;
  // Lets the plain fields be read the same way in both cases. The API name and the format list
  // look at the pointer instead, so a missing driver shows as "Null" and an empty list.
  const kiln::GraphicsDriverFacts& facts = driver ? *driver : none;
  TrackBFEvent(BF_EVENT_DEVICEINFO,
               {kiln::Device::Model(), kiln::Device::OperatingSystem(), kiln::Device::MemoryMegabytes(), facts.renderer,
                facts.memoryMegabytes, ApiName(driver),
                TextureFormatRuns(driver ? SupportedTextureFormats(facts) : std::vector<int>()),
                fmt::format("{}|{}|{}", facts.maxTextureSize, ShaderLevelOf(facts), kiln::Device::Processor())});
}

// Sends the app's start down the same path as a return to the front. The flag makes Login report
// style 1; Login then clears it, so later returns report 0. Before Init this does nothing.
void BrightfoldHelper::TriggerAppStartEvent() {
  kiln::LogInfo("---------->>>>>TriggerAppStartEvent");
  State& state = GetState();
  if (!state.Instance) return;
  state.sIsStartLogin = true;
  state.Instance->OnApplicationPause(false);
}

int BrightfoldHelper::GetLevel() { return Preferences::GetInt(kLevelKey); }

void BrightfoldHelper::SetLevel(int level) {
  Preferences::SetInt(kLevelKey, level);
  Preferences::Save();
}

// Reads the date as local time: with an offset of 3,600, a date at second 7,200 gives 3,600. The
// offset comes from UtcOffset, which is not told the date.
int64_t BrightfoldHelper::ConvertToUnixTimestamp(const kiln::DateTime& date) {
  return date.ToSeconds() - kiln::Calendar::UtcOffset();
}

// No offset is added, so the date is in UTC and this does not undo ConvertToUnixTimestamp unless
// the offset is 0. Fractions round down, also before 1970.
kiln::DateTime BrightfoldHelper::ConvertFromUnixTimestamp(double seconds) {
  return kiln::DateTime::FromSeconds(static_cast<int64_t>(std::floor(seconds)));
}

// Compares calendar days, not elapsed time: 23:59 and 00:01 two minutes later differ, while 00:01
// and 23:59 of one day do not.
bool BrightfoldHelper::CheckDateChange(const kiln::DateTime& date1, const kiln::DateTime& date2) {
  return date1.year != date2.year || date1.month != date2.month || date1.day != date2.day;
}

double BrightfoldHelper::SessionSeconds() const { return UtcNow() - sessionStartTime_; }

void BrightfoldHelper::Login() {
  State& state = GetState();
  TrackBFEvent(BF_EVENT_LOGIN,
               {"", "", "", "", kiln::Device::IpAddress(), LoginStyle(state.sIsStartLogin), NetworkStyle()});
  state.sIsStartLogin = false;
  // The new session starts here, so whatever needs the old session's length must run before Login.
  sessionStartTime_ = UtcNow();
}

void BrightfoldHelper::SendBackground(bool withPlayTime) {
  const kiln::Ref<BFUtils> playTime = BFUtils::Instance();
  // Brings the main app's share up to date before it is read; otherwise the time since the last
  // settling would be absent from the event.
  if (playTime) playTime->SettlePlayTime();
  const double mainApp = playTime ? playTime->mainappPlaytime : 0;
  if (withPlayTime) {
    TrackBFEvent(BF_EVENT_BACKGROUND, {SessionSeconds(), Preferences::GetInt(kDownloadedGamesKey), mainApp});
  } else {
    TrackBFEvent(BF_EVENT_BACKGROUND, {SessionSeconds()});
  }
  // Cleared after either form of the event, so the next one counts only from here.
  if (playTime) playTime->mainappPlaytime = 0;
}

void BrightfoldHelper::OnApplicationPause(bool pauseStatus) {
  isInFront_ = !pauseStatus;
  if (!pauseStatus) {
    kiln::LogInfo("BrightfoldHelper: login");
    // Moves past a midnight that went by in the background; the login just below already covers
    // it, and the next tick would otherwise send another.
    lastTick_ = LocalNow();
    Login();
    // Comes after Login, because the gap is measured up to the session start that Login has just
    // set.
    return UpdateSessionIndex();
  }
  SendBackground(true);
  TrackSessionRecord2();
}

void BrightfoldHelper::UpdateSessionIndex() {
  // The second at which TrackSessionRecord2 last ended a session. A missing or unreadable text
  // counts as 0, which makes the gap the whole start time.
  const int64_t over = TryParse<int64_t>(Preferences::GetString(SESSION_OVER_KEY, "0")).value_or(0);
  const auto start = static_cast<int64_t>(std::floor(sessionStartTime_));
  // A gap up to the threshold continues the old session under its index. A start before the stored
  // end means the clock went back, so the gap cannot be measured and a new index is taken.
  if (start < over || start - over > SESSION_INTERUPTION_THRESHOLD) {
    Preferences::SetInt(SESSION_INDEX_KEY, Preferences::GetInt(SESSION_INDEX_KEY) + 1);
    Preferences::Save();
  }
}

void BrightfoldHelper::TrackSessionRecord2() {
  // Written even when no event follows, as UpdateSessionIndex measures the next gap from it.
  Preferences::SetString(SESSION_OVER_KEY, std::to_string(static_cast<int64_t>(std::floor(UtcNow()))));
  Preferences::Save();
  const auto whole = static_cast<int64_t>(std::floor(SessionSeconds()));
  // A session of 0.9 seconds floors to 0 and is not reported.
  if (whole > 0) TrackBFEvent(BF_EVENT_SESSION, {whole, Preferences::GetInt(SESSION_INDEX_KEY)});
}

kiln::Routine BrightfoldHelper::TickBySecond() {
  while (true) {
    co_await kiln::Seconds(1);
    OnTickBySecond();
  }
}

void BrightfoldHelper::OnTickBySecond() {
  const int64_t now = LocalNow();
  // Moves on before the check for the front, so ticks in the background use up their crossings
  // instead of leaving them for later.
  const int64_t last = std::exchange(lastTick_, now);
  // Only the crossing counts, so that a tick that comes late or twice in one second neither misses nor doubles them.
  if (!isInFront_) return;
  // The day's last second closes the old session and midnight opens the new one. A late tick from
  // 23:59:58 to 00:00:01 runs both blocks in this order, so the old length and index are sent
  // before Login and the new index replace them.
  if (Crosses(last, now, kLastSecondOfDay)) {
    SendBackground(!Settings().isSingleGameApp);
    TrackBFEvent(BF_EVENT_SESSION,
                 {static_cast<int64_t>(std::floor(SessionSeconds())), Preferences::GetInt(SESSION_INDEX_KEY)});
  }
  if (Crosses(last, now, 0)) {
    Login();
    // Raised directly, because UpdateSessionIndex would compare with the last pause, and the app
    // has stayed in front since.
    Preferences::SetInt(SESSION_INDEX_KEY, Preferences::GetInt(SESSION_INDEX_KEY) + 1);
    Preferences::Save();
  }
}

void BrightfoldHelper::Describe(kiln::Class<BrightfoldHelper>& c) {
  c.Summary(
      "The publisher's event tracker: the main app calls Init(appId, appKey) first, then anything may Track(name, "
      "values)");
  // The quoted names are what scripts call, so changing one breaks them. TrackBFEvent is not
  // listed: events that scripts name themselves pass through the checks in Track.
  c.Constant("BF_EVENT_DAMN_IT", BF_EVENT_DAMN_IT)
      .Constant("BF_EVENT_INSTALL", BF_EVENT_INSTALL)
      .Constant("BF_EVENT_DEVICEINFO", BF_EVENT_DEVICEINFO)
      .Constant("BF_EVENT_LOGIN", BF_EVENT_LOGIN)
      .Constant("BF_EVENT_BACKGROUND", BF_EVENT_BACKGROUND)
      .Constant("BF_EVENT_SESSION", BF_EVENT_SESSION)
      .Constant("BF_EVENT_ADS", BF_EVENT_ADS)
      .Constant("BF_EVENT_LEVELSTART", BF_EVENT_LEVELSTART)
      .Constant("BF_EVENT_LEVELEND", BF_EVENT_LEVELEND)
      .Constant("BF_EVENT_SKINS", BF_EVENT_SKINS)
      .Constant("BF_EVENT_MISSION", BF_EVENT_MISSION)
      .Constant("BF_EVENT_MISSIONSKIP", BF_EVENT_MISSIONSKIP)
      .StaticField("AppID", &State::AppID)
      .StaticField("AppKey", &State::AppKey)
      .StaticField("Instance", &State::Instance)
      .StaticField("sIsStartLogin", &State::sIsStartLogin)
      .StaticProperty("Level", &GetLevel, &SetLevel)
      .Static("Init", &Init)
      .Names({"appId", "appKey"})
      .Static("Track", &Track)
      .Names({"name", "params"})
      .Static("TrackADS", &TrackADS)
      .Names({"actionID", "originID", "failed"})
      .Defaults(ADS_FAILED::None)
      .Static("TriggerAppStartEvent", &TriggerAppStartEvent)
      .Static("IsBrightfoldEnabled", &IsBrightfoldEnabled)
      .Static("ConvertToUnixTimestamp", &ConvertToUnixTimestamp)
      .Names({"date"})
      .Static("ConvertFromUnixTimestamp", &ConvertFromUnixTimestamp)
      .Names({"seconds"})
      .Static("CheckDateChange", &CheckDateChange)
      .Names({"date1", "date2"})
      .Method("OnApplicationPause", &BrightfoldHelper::OnApplicationPause)
      .Names({"pauseStatus"})
      .Method("TrackDeviceInfo", &BrightfoldHelper::TrackDeviceInfo)
      .Method("TrackSessionRecord2", &BrightfoldHelper::TrackSessionRecord2)
      .Method("UpdateSessionIndex", &BrightfoldHelper::UpdateSessionIndex);
}

// Goes through Track, so an advert event before Init is dropped with a warning. The wifi test
// comes first, so wifi is named even where the general network test would hold as well.
void BrightfoldHelper::TrackADS(int actionID, int originID, ADS_FAILED failed) {
  std::string network = "NotReachable";
  if (ZNUtils::IsWifiNetworkAvailable()) {
    network = "ReachableViaLocalAreaNetwork";
  } else if (ZNUtils::IsNetworkAvailable()) {
    network = "ReachableViaCarrierDataNetwork";
  }
  Track(BF_EVENT_ADS, {actionID, originID, std::string(NameOf(failed)), network});
}

KILN_CLASS(BrightfoldHelper);
// Gives scripts the enumerators by name. This list is separate from the one in NameOf, so a new
// enumerator has to be added to both.
KILN_ENUM_AS("BrightfoldHelper.ADS_FAILED", BrightfoldHelper::ADS_FAILED, None, NetworkNotReachable, NotReady,
             UserCancel, Timeout, Cooldown);

}  // namespace plumwick
