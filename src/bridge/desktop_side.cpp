/*
 * Plays the native side on a desktop, where CallStatic receives the calls. A call that wants text
 * is answered at once from `replies`, the present state or a fixed table; any other call is
 * recorded, logged and performed, which may queue replies by time. A step in the frame's message
 * phase delivers the replies that have come due. Load overrides outcomes and facts from a JSON
 * file and passes some of them on to Kiln. The pause handler and the frame step look the back end
 * up afresh and do nothing while another kind is in place.
 */
#include "bridge/desktop_side.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "bridge/actions.h"
#include "bridge/channel.h"
#include "kiln/graphics/screen.h"
#include "kiln/kiln.h"
#include "kiln/media/camera_texture.h"
#include "kiln/object/engine.h"
#include "kiln/reflect/json.h"
#include "kiln/system/application.h"
#include "kiln/system/device.h"
#include "kiln/system/preferences.h"

namespace plumwick {

using namespace ZNUtils;
using namespace ZNChannelUtils;
using Outcome = DesktopSide::Outcome;

namespace {

// Bounds the record for a run in which nobody calls TakeActions: the 257th action pushes out the
// first.
constexpr size_t kActionsKept = 256;
constexpr char kAdSource[] = "desktop";
constexpr char kDeviceIdKey[] = "DesktopDeviceId";

// One action number with an answer that does not change. `answer` is a bare pointer, so the text
// behind it must last for the whole run, as a literal does.
struct Fact {
  int action;
  const char* answer;
};

// Answer looks here last, after `replies` and its own switch, so an entry for an action that the
// switch handles would never be reached. Of two entries with the same number the first would win.
constexpr Fact kFixedFacts[] = {
    {ACTION_RETSTR_GET_THISAPP_VERSION_NAME, "1.0.0"},
    {ACTION_RETSTR_GET_DEVICE_TYPE, "desktop"},
    {_ACTION_RETSTR_GET_ANDROID_PACKAGENAME, "com.pemra.plumwick"},
    {_ACTION_RETSTR_GET_PLATFORM_STORE_NAME, "desktop"},
    {_ACTION_RETSTR_GET_MOREGAME_ENABLED, "0"},
    {_ACTION_RETSTR_IS_OFFERWALL_READY, "0"},
    {_ACTION_RETSTR_GET_ADS_REAL_SIZE, "(320,50)"},
    {_ACTION_RETSTR_GET_QUILLONBI_STYLE_DEVICE, "desktop"},
    {_ACTION_RETSTR_GET_PEMRA_CHANNEL_NAME, "DESKTOP"},
    {_ACTION_RETSTR_LOCALE_COUNTRY_CODE, "US"},
    {_ACTION_RETSTR_PEMRA_ANDROID_NATIVE_VERSION, ACTION_RESULT_YES},
    {_ACTION_RETSTR_GDPR_CONSENT, "00"},
    {_ACTION_GET_PRAISE_REWARD_PARAMS, R"({"ifButtShow":true,"buttCloseCountdown":3})"},
    {ACTION_RETURN_STR_IS_ALLOW_INFO, ACTION_RESULT_YES},
    {ACTION_RETURN_STR_IS_ALLOW_LIKEUS, ACTION_RESULT_YES},
    {ACTION_RETURN_STR_IS_ALLOW_CONTACTUS, ACTION_RESULT_YES},
    {ACTION_RETURN_STR_IS_ALLOW_RATEUS, ACTION_RESULT_YES},
    {ACTION_RETURN_STR_IS_ALLOW_READ_BTN, ACTION_RESULT_YES},
    {ACTION_RETURN_STR_IS_ALLOW_FORPARENT, ACTION_RESULT_YES},
    {ACTION_RETURN_STR_IS_NOTCHSCREEN, ACTION_RESULT_NO},
    {ACTION_RETURN_STR_GET_NOTCH_WIDTH, "0"},
};

const char* YesOrNo(bool isYes) { return isYes ? ACTION_RESULT_YES : ACTION_RESULT_NO; }

/// Drawn once for each data folder, so that it tells nothing about the machine.
std::string DeviceId() {
  // The id is drawn only while the preferences hold none, so later calls and runs read the same
  // one back.
  if (!kiln::Preferences::HasKey(kDeviceIdKey)) {
    std::random_device chance;
    // Two draws, each padded to eight hex digits, make sixteen in all: 1 and 255 would give
    // "00000001000000ff".
    kiln::Preferences::SetString(kDeviceIdKey, fmt::format("{:08x}{:08x}", chance(), chance()));
  }
  return kiln::Preferences::GetString(kDeviceIdKey);
}

/// What a device file may say; whatever it leaves out stays as it is.
struct DeviceFile {
  // Gives the JSON reader a key for each member. A new member needs an entry here, and also a line
  // in Load or ApplyToKiln before it changes anything.
  static void Describe(kiln::Class<DeviceFile>& c) {
    c.Field("replies", &DeviceFile::replies, kSaved)
        .Field("online", &DeviceFile::online, kSaved)
        .Field("dpi", &DeviceFile::dpi, kSaved)
        .Field("safeArea", &DeviceFile::safeArea, kSaved)
        .Field("language", &DeviceFile::language, kSaved)
        .Field("rewardVideo", &DeviceFile::rewardVideo, kSaved)
        .Field("interstitial", &DeviceFile::interstitial, kSaved)
        .Field("banner", &DeviceFile::banner, kSaved)
        .Field("yesNoBox", &DeviceFile::yesNoBox, kSaved)
        .Field("permission", &DeviceFile::permission, kSaved)
        .Field("adSeconds", &DeviceFile::adSeconds, kSaved)
        .Field("album", &DeviceFile::album, kSaved)
        .Field("cameras", &DeviceFile::cameras, kSaved);
  }

  // JSON keys are texts, so action numbers arrive as such; Load turns them into integers and
  // refuses the rest.
  std::map<std::string, kiln::NativeText> replies;
  // An empty optional means that the file is silent on the matter, which keeps a given `false` or
  // 0 distinct from nothing given.
  std::optional<bool> online;
  std::optional<float> dpi, adSeconds;
  std::optional<kiln::Rect> safeArea;
  std::optional<std::string> language, album;
  std::optional<Outcome> rewardVideo, interstitial, banner, yesNoBox, permission;
  std::optional<std::vector<kiln::CameraDevice>> cameras;
};

/// The densities that a screen can have, in dots an inch; a watch's is about 200 and a phone's at most about 600.
constexpr float kLeastDpi = 50, kMostDpi = 2000;

/// Refuses the facts that no device could give.
void CheckFacts(const kiln::Json& json, const DeviceFile& file) {
  // Written as "not inside the range" because NaN fails both comparisons and is thereby refused as
  // well. The two limits themselves are allowed.
  if (file.dpi && !(*file.dpi >= kLeastDpi && *file.dpi <= kMostDpi)) {
    throw kiln::Error("dpi: {} is no screen's density, which lies between {} and {}", json["dpi"].dump(), kLeastDpi,
                      kMostDpi);
  }
  if (file.safeArea) {
    const kiln::Json& given = json["safeArea"];
    const kiln::Rect& area = *file.safeArea;
    // Counted in the JSON, as the Rect no longer shows how many numbers were written: [0, 0, 100]
    // is refused for having three. A value that is not an array is judged by its numbers alone.
    const bool isWhole = !given.is_array() || given.size() == 4;
    // Needed beside the comparisons below, which an infinite width or a NaN would slip through.
    const bool isFinite =
        std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) && std::isfinite(area.height);
    if (!isWhole || !isFinite || area.x < 0 || area.y < 0 || area.width <= 0 || area.height <= 0) {
      throw kiln::Error(
          "safeArea: {} is no area of a screen, which is [x, y, width, height] with x and y of 0 or more "
          "and a width and a height above 0",
          given.dump());
    }
  }
}

// Reads, fills and checks before returning, so a mistake found here stops Load before it has
// changed anything.
DeviceFile ReadDeviceFile(const kiln::Path& path) {
  const kiln::JsonReader strict([](const kiln::Json&, const kiln::Type&) -> kiln::Value {
    throw kiln::Error("a device file names no assets or objects");
  });
  DeviceFile file;
  const kiln::Json json = kiln::ParseJson(kiln::ReadFile(path));
  strict.Read(json, kiln::TypeOf<DeviceFile>(), &file);
  // Takes both forms: the struct holds the converted values, the JSON the length of the array and
  // the wording to quote in the error.
  CheckFacts(json, file);
  return file;
}

// Passes on the facts that Kiln holds itself; DesktopSide keeps no copy. Being online is set as
// the local network, the state that Answer reports as Wi-Fi.
void ApplyToKiln(const DeviceFile& file) {
  using enum kiln::Reachability;
  if (file.online) kiln::Device::SetReachability(*file.online ? kViaLocalNetwork : kNotReachable);
  if (file.language) kiln::Device::SetLanguage(*file.language);
  if (file.dpi) kiln::Screen::SetDpi(*file.dpi);
  if (file.safeArea) kiln::Screen::SetSafeArea(*file.safeArea);
}

// Null when there is no back end and also when it is of another type, so callers test the result
// before using it.
DesktopSide* Installed() { return dynamic_cast<DesktopSide*>(kiln::Native::Backend()); }

/// At once, because a minimised window may run no further frame.
void TellLifeCycle(bool isPaused) {
  if (!Installed()) return;
  // Goes straight out and past scheduled_, so replies still waiting there arrive after this
  // message.
  kiln::Native::DeliverMessage(kAppObjectName,
                               isPaused ? "ApplicationDidEnterBackground" : "ApplicationWillEnterForeground", "");
}

}  // namespace

// The album starts below the persistent data path until Load or a caller names another folder.
// Neither callback captures `this`; each finds the side through Installed, so it cannot reach one
// that has been destroyed.
DesktopSide::DesktopSide() : albumFolder(kiln::Path(kiln::Application::PersistentDataPath()) / "Album") {
  kiln::Application::OnPauseChanged().Add(&TellLifeCycle);
  kiln::AddFrameStep(kiln::Phase::kMessages, [] {
    if (DesktopSide* side = Installed()) side->SendDueReplies();
  });
}

DesktopSide& DesktopSide::Get() {
  // Fills only an empty place and never replaces a back end. The plain `new` is there because
  // std::make_unique cannot reach the private constructor.
  if (!kiln::Native::Backend()) kiln::Native::SetBackend(std::unique_ptr<DesktopSide>(new DesktopSide()));
  // After the line above there is certainly a back end, so null here means one of another type.
  if (!Installed()) throw kiln::Error("there is a real Android side, and so no stand-in");
  return *Installed();
}

// Lays the file over the present settings, so several files can be loaded in turn and the later
// one wins where both speak. The try block spans the whole body and puts the file's name before
// any kiln::Error thrown within.
void DesktopSide::Load(const kiln::Path& deviceFile) try {
  const DeviceFile file = ReadDeviceFile(deviceFile);
  for (const auto& [key, answer] : file.replies) {
    const std::optional<int> action = ReadInteger(key);
    if (!action) throw kiln::Error("replies: \"{}\" is no action number", key);
    // A key "1101" replaces the fixed yes for ACTION_RETURN_STR_IS_ALLOW_INFO, because Answer
    // searches this map first.
    replies[*action] = answer;
  }
  rewardVideo = file.rewardVideo.value_or(rewardVideo);
  interstitial = file.interstitial.value_or(interstitial);
  banner = file.banner.value_or(banner);
  yesNoBox = file.yesNoBox.value_or(yesNoBox);
  permission = file.permission.value_or(permission);
  // A negative length becomes 0, which makes the closing replies due at once, still behind the
  // opening one.
  adSeconds = std::max(file.adSeconds.value_or(adSeconds), 0.0f);
  // Relative to the device file's folder and not to the working directory; an absolute album path
  // replaces that folder altogether.
  if (file.album) albumFolder = std::filesystem::absolute(deviceFile).parent_path() / *file.album;
  if (file.cameras) {
    // A camera's file lies beside the device file, as the album does; a V4L2 device has a whole path.
    std::vector<kiln::CameraDevice> cameras = *file.cameras;
    for (kiln::CameraDevice& camera : cameras) {
      // Joining drops the left side when the right one is absolute, so "/dev/video0" stays whole
      // while "cat.png" gains the device file's folder.
      camera.source = (std::filesystem::absolute(deviceFile).parent_path() / camera.source).string();
    }
    kiln::CameraTexture::SetDevices(std::move(cameras));
  }
  // Comes after the loop that throws on a bad reply key, so such a file leaves Kiln's own facts as
  // they were.
  ApplyToKiln(file);
} catch (const kiln::Error& mistake) {
  throw kiln::Error("{}: {}", deviceFile.string(), mistake.what());
}

// The exchange leaves the record empty, so the next call returns only what was asked in between,
// oldest first.
std::vector<std::string> DesktopSide::TakeActions() {
  const std::deque<std::string> taken = std::exchange(actions_, {});
  return {taken.begin(), taken.end()};
}

kiln::NativeText DesktopSide::CallStatic(const kiln::NativeMethod& method,
                                         std::span<const kiln::NativeArgument> arguments) {
  // Every entry point takes the action first and the parameter last; one has a tag between them.
  const int action = std::get<int32_t>(arguments.front());
  // A parameter without a value is treated as an empty one from here on.
  const std::string parameter = std::get<kiln::NativeText>(arguments.back()).value_or("");
  // Questions leave here, and so appear neither in the record nor in the log.
  if (method.result == kiln::NativeMethod::Result::kText) return Answer(action, parameter);

  if (actions_.size() == kActionsKept) actions_.pop_front();
  actions_.push_back(fmt::format("{} {}", action, parameter));
  kiln::LogInfo("ACTION {} {}", action, parameter);
  // Three arguments are action, tag and parameter; with two there is no tag and 0 stands for it.
  Perform(action, arguments.size() > 2 ? std::get<int32_t>(arguments[1]) : 0, parameter);
  return std::nullopt;
}

kiln::NativeText DesktopSide::Answer(int action, const std::string& parameter) const {
  // Whatever is found here is final, even an empty text or one without a value; the search does
  // not go on to the built-in answers.
  if (const auto given = replies.find(action); given != replies.end()) return given->second;
  switch (action) {
    case ACTION_RETSTR_GET_ALBUM_PATH:
      // The parameter names a folder, and asking for its path also creates it.
      return MakeAlbumFolder(parameter);
    case ACTION_RETSTR_TEMPORARY_PATH:
      return kiln::Application::TemporaryCachePath();
    case ACTION_RETSTR_GET_IDFA_ORIGINAL:
    case ACTION_RETSTR_GET_IDFV_ORIGINAL:
      // Both ids are the same, so DeviceUid in device_facts.cpp needs its second question only
      // when `replies` empties the first.
      return DeviceId();
    case ACTION_RETSTR_GET_DEVICE_MODEL:
      return kiln::Device::Model();
    case _ACTION_RETSTR_GET_DEVICE_OS_FULLNAME:
      return kiln::Device::OperatingSystem();
    case _ACTION_RETSTR_CHECK_NETWORK_AVAILABLE:
      return YesOrNo(kiln::Device::IsOnline());
    case _ACTION_RETSTR_CHECK_WIFI_AVAILABLE:
      return YesOrNo(kiln::Device::GetReachability() == kiln::Reachability::kViaLocalNetwork);
    case _ACTION_RETSTR_ADS_VISIBLE:
      return YesOrNo(isBannerShown_);
    case _ACTION_RETSTR_ADS_REALLY_VISIBLE:
      // With `banner` at kFail, a banner that was asked for is visible by the case above but not
      // really visible by this one.
      return YesOrNo(isBannerShown_ && banner == Outcome::kSucceed);
    case ACTION_RETSTR_ADCOLONY_IS_READY:
      // A video set to fail still counts as ready, so the caller gets to play it and meets the
      // failure then.
      return Flag(rewardVideo != Outcome::kUnavailable);
    case ACTION_RETSTR_INTERSTITIAL_READY:
      return Flag(interstitial != Outcome::kUnavailable);
    case _ACTION_RETSTR_HAS_PERMISSION:
      return YesOrNo(grantedPermissions_.contains(parameter));
  }
  const Fact* fact = std::ranges::find(kFixedFacts, action, &Fact::action);
  // An action known nowhere yields an empty text, which callers can tell from no answer.
  return fact != std::end(kFixedFacts) ? fact->answer : "";
}

std::string DesktopSide::MakeAlbumFolder(const std::string& name) const {
  // No name means the album's own folder. A plain `/` would let an absolute name take the place of
  // albumFolder.
  const kiln::Path folder = name.empty() ? albumFolder : kiln::JoinInside(albumFolder, name);
  std::filesystem::create_directories(folder);
  return folder;
}

// An action without a case here has no effect beyond the record and the log line that CallStatic
// has already made.
void DesktopSide::Perform(int action, int tag, const std::string& parameter) {
  switch (action) {
    case ACTION_VOID_ADCOLONY_PLAY_VIDEO:
      return PlayRewardVideo();
    case _ACTION_VOID_SHOW_ADS_FULLSCREEN:
      return PlayInterstitial();
    case _ACTION_VOID_SHOW_ADS:
      return SetBannerShown(true);
    case _ACTION_VOID_HIDE_ADS:
      return SetBannerShown(false);
    case _ACTION_VOID_REQUEST_PERMISSION:
      return RequestPermission(parameter);
    case ACTION_VOID_CALLBACK_DIALOG_YESNO:
      // The caller's tag and action number go back with the reply. A failing box answers no, while
      // an unavailable one never answers.
      if (yesNoBox != Outcome::kUnavailable) Schedule(action, tag, YesOrNo(yesNoBox == Outcome::kSucceed));
  }
}

void DesktopSide::PlayRewardVideo() {
  if (rewardVideo == Outcome::kUnavailable) return;
  const bool isRewarded = rewardVideo == Outcome::kSucceed;
  Schedule(_ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_START, 0, kAdSource);
  // Queued before the stop reply, which falls due no earlier, so the reward arrives first. With
  // adSeconds at 1, success gives start at once, then reward and stop a second later; failure
  // gives start and a stop with tag 0.
  if (isRewarded) Schedule(_ACTION_VOID_CALLBACK_ADCOLONY_REWARD, 1, kAdSource, adSeconds);
  Schedule(_ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_STOP, isRewarded, kAdSource, adSeconds);
}

void DesktopSide::PlayInterstitial() {
  // A failure is this single reply, with neither start nor stop; an unavailable interstitial stays
  // silent.
  if (interstitial == Outcome::kFail) Schedule(_ACTION_VOID_CALLBACK_INTERSTITIAL_FAIL, 0, kAdSource);
  if (interstitial != Outcome::kSucceed) return;
  Schedule(_ACTION_VOID_CALLBACK_INTERSTITIAL_START, 0, kAdSource);
  Schedule(_ACTION_VOID_CALLBACK_INTERSTITIAL_STOP, 0, kAdSource, adSeconds);
}

void DesktopSide::SetBannerShown(bool shown) {
  // The order matters: an unavailable banner leaves the flag untouched, and otherwise the exchange
  // stores the new state and reveals a repeated request, which sends nothing. A failing banner
  // changes the flag but gets no reply.
  if (banner == Outcome::kUnavailable || std::exchange(isBannerShown_, shown) == shown) return;
  if (banner == Outcome::kSucceed) {
    Schedule(shown ? _ACTION_VOID_CALLBACK_BANNER_START : _ACTION_VOID_CALLBACK_BANNER_STOP, 0, kAdSource);
  }
}

void DesktopSide::RequestPermission(const std::string& name) {
  if (permission == Outcome::kUnavailable) return;
  // Stored before the reply is queued, so a receiver that checks the permission finds it granted.
  // Names are never removed, and a later refusal does not withdraw one.
  if (permission == Outcome::kSucceed) grantedPermissions_.insert(name);
  Schedule(_ACTION_VOID_CALLBACK_REQUEST_PERMISSION, 0, YesOrNo(permission == Outcome::kSucceed));
}

// Keeps scheduled_ sorted by time. upper_bound places a reply behind those of equal time, so they
// go out in the order they were queued. The text is composed now, so `value` need only last for
// this call.
void DesktopSide::Schedule(int action, int tag, std::string_view value, float seconds) {
  const double time = kiln::Time::Real() + seconds;
  scheduled_.insert(std::ranges::upper_bound(scheduled_, time, {}, &Reply::time),
                    {time, ComposeReply(tag, value, action)});
}

void DesktopSide::SendDueReplies() {
  // Taken out first: a receiver may well ask for something more.
  const auto firstLater = std::ranges::find_if_not(
      scheduled_, [](const Reply& reply) { return kiln::Time::HasReached(reply.time, kiln::Time::Real()); });
  // Delivery may call Schedule, and its insertion would invalidate iterators into scheduled_;
  // hence the copy. A reply queued meanwhile waits for the next step, even with no delay.
  const std::vector<Reply> due(scheduled_.begin(), firstLater);
  scheduled_.erase(scheduled_.begin(), firstLater);
  for (const Reply& reply : due) kiln::Native::DeliverMessage(kAppObjectName, "Native_Callback", reply.text);
}

KILN_CLASS(DeviceFile);
KILN_ENUM_AS("DesktopOutcome", DesktopSide::Outcome, kSucceed, kFail, kUnavailable);

}  // namespace plumwick
