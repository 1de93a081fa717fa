/*
 * Runs cross-promotion in one endless loop: it fetches the list of promoted games until the server
 * has answered, tops up the waiting interstitials and sends queued reports. DoInit starts that
 * loop, and the answers land in the entry list and the interstitial queue, from which the display
 * methods build records for the screens. Pictures go through mImageCache and videos through
 * PromoteVideoCache; both are filled by background downloads, so a record may come without its
 * picture at first. ReportAd only queues a report, and the loop delivers it later.
 */
#include "promotion/manager/promote_manager.h"

#include "bridge/device_facts.h"
#include "core/g.h"
#include "core/json/json_object.h"
#include "core/settings/setting_reader.h"
#include "core/text/i18n.h"
#include "host/debug/runtime_debug.h"
#include "kiln/assets/resources.h"
#include "kiln/graphics/screen.h"
#include "kiln/reflect/json.h"
#include "kiln/system/calendar.h"
#include "kiln/system/device.h"
#include "kiln/system/preferences.h"
#include "kiln/system/random.h"
#include "kiln/system/time.h"
#include "promotion/manager/report_queue.h"
#include "promotion/manager/video_cache.h"
#include "promotion/wire/promote_log.h"
#include "promotion/wire/report.h"
#include "promotion/wire/requests.h"

namespace plumwick {
namespace {

using Region = CommandPosEnum;

// Counts only the waiting entries, not the one on offer, so the manager can hold three: two in the
// queue and one taken off it.
constexpr size_t kQueuedInterstitials = 2;
constexpr size_t kMostBanners = 5;
constexpr int kDefaultRoundAngle = 30;
constexpr int kMostVideoTries = 3;
constexpr char kPicture[] = "pic";
constexpr char kVideo[] = "vid";
constexpr char kAdMark[] = "ad";
constexpr char kDefaultIconsFolder[] = "moregame/defaulticons/";
constexpr char kDefaultIconName[] = "pmmoregame_button_default";

/// The build's own access code, used when the settings name none.
const std::vector<Region> kLogSequence = {Region::kLeftBottom, Region::kRightBottom, Region::kLeftBottom,
                                          Region::kRightBottom, Region::kTop};

std::string LastSegment(const std::string& url) {
  const size_t slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

// The list must not be empty, since there would be no element to return; the callers check this
// first. The result refers into the list and is valid only as long as the list is unchanged.
template <class T>
const T& PickOne(const std::vector<T>& items) {
  return items[static_cast<size_t>(kiln::Random::Int(0, static_cast<int>(items.size())))];
}

}  // namespace

void PromoteManager::DoInit() {
  // Calling this again is harmless while the loop runs: isInited keeps a second loop from
  // starting. Teardown lowers the flag. An instance that is not the registered one never starts a
  // loop.
  if (isInited || !IsRegistered()) return;
  StartRoutine(DoWork());
  isInited = true;
  // A tap sequence from the settings wins; an empty one means the built-in five taps.
  const std::vector<Region>& taps =
      Settings().PromoteLogTapSequence.empty() ? kLogSequence : Settings().PromoteLogTapSequence;
  // Entering the sequence on the screen switches the promotion log on or off while the app runs.
  RuntimeDebug::CreateRuntimeCommand(kLogSwitchName, taps, [](bool isOn) { PromoteLog::Enabled() = isOn; });
}

// A finished fetch alone is not enough: when the server has disabled the feature, the fetch counts
// as finished but brings no list, and this stays false.
bool PromoteManager::isMoreGameEnabled() const {
  return isMoreGameEntryDataFetchFinished && mMoreGameEntryDataList && !mMoreGameEntryDataList->empty();
}

// Reaches for the report queue at the first enabling only; the flag makes later enablings do
// nothing. The returned queue is not needed here.
void PromoteManager::OnEnable() {
  if (hasReadReports) return;
  hasReadReports = true;
  PromoteReportQueue::Queue();
}

void PromoteManager::OnPause(bool paused) {
  // A paused app may be ended by the system without any teardown, so this can be the last chance
  // to keep the waiting reports.
  if (paused) PromoteReportQueue::Save();
}

// The reports are saved before the queue is cleared; the other way round, the waiting ones would
// be lost. Lowering isInited lets a later DoInit start over.
void PromoteManager::Teardown() {
  mImageCache.SaveDict();
  PromoteReportQueue::Save();
  PromoteReportQueue::Clear();
  isInited = false;
}

void PromoteManager::OnTeardown() {
  // DestroyFromScript calls this directly before the object is destroyed, so it may be reached
  // more than once; hasTornDown limits the saving and clearing to one time. An instance that is
  // not registered must not clear the report queue, which is reached statically and belongs to no
  // single instance.
  if (IsRegistered() && !hasTornDown) Teardown();
  hasTornDown = true;
  ComponentSingleton::OnTeardown();
}

void PromoteManager::DestroyFromScript() {
  // The routines stop first, so that the loop cannot go on sending from a report queue that the
  // teardown has just cleared.
  StopRoutines();
  OnTeardown();
  DestroySelf();
}

// The loop -------------------------------------------------------------------------------------------------------

kiln::Routine PromoteManager::DoWork() {
  // Comes before any request, because InitDict empties the map and would lose pictures that had
  // been added earlier.
  mImageCache.InitDict();
  for (;;) {
    // Asked again on each pass until the server gives a usable answer, so a failed request is
    // simply repeated about ten seconds later.
    if (!isMoreGameEntryDataFetchFinished) {
      kiln::Routine entries = RequestEntries();
      co_await std::move(entries);
    }
    // One request a pass at most: an empty queue needs two successful passes to reach two entries.
    if (mInterstitialData.Count() < kQueuedInterstitials) {
      kiln::Routine interstitial = RequestInterstitial();
      co_await std::move(interstitial);
    }
    // This pause also protects the passes that have nothing to fetch or send: without it the loop
    // would go round without ever waiting.
    co_await G::TenSeconds;
    kiln::Routine reports = SendReports();
    co_await std::move(reports);
  }
}

kiln::Routine PromoteManager::RequestEntries() {
  std::string url = G::AD_ICON_ENTRY_URL();
  // Without an address nothing is sent and the finished flag stays down, so the next pass looks
  // again.
  if (url.empty()) co_return;
  const MoreGameEntryDataRequestModel body{
      .channel = channel(), .appId = appId(), .language = isChinese() ? "CN" : "EN"};
  kiln::Routine request = Requests::RequestInfo<MoreGameEntryDataResponseModel>(
      std::move(url), kiln::ToJson(body),
      {this, [this](std::shared_ptr<kiln::WebRequest>, std::shared_ptr<MoreGameEntryDataResponseModel> answer) {
         OnEntryAnswer(*answer);
       }});
  co_await std::move(request);
}

// Act 1 brings the list and act 0 means that the feature is disabled; both end the asking. Any
// other value changes nothing, so the loop sends the request again on its next pass.
void PromoteManager::OnEntryAnswer(const MoreGameEntryDataResponseModel& answer) {
  if (answer.act == 1) {
    // The flag and the list are set before the listeners are called, so a listener that reads
    // isMoreGameEnabled already sees the new state.
    isMoreGameEntryDataFetchFinished = true;
    mMoreGameEntryDataList = answer.data.appInfo;
    StartRoutine(PreloadImages(answer.data.appInfo));
    OnMoreGameEntryDataFinished(true);
  } else if (answer.act == 0) {
    isMoreGameEntryDataFetchFinished = true;
    PromoteLog::Info("Server disable moregame");
    OnMoreGameEntryDataFinished(false);
  }
}

kiln::Routine PromoteManager::RequestInterstitial() {
  std::string url = G::AD_URL_INTERSITIAL();
  if (url.empty()) co_return;
  // The orientation is taken from the screen size at the time of the request: 1920 by 1080 is
  // "LAND", 1080 by 1920 is "PORT", and a square screen counts as "PORT" too.
  const InterstitialRequestModel body{.appId = appId(),
                                      .channel = channel(),
                                      .landOrPort = kiln::Screen::Width() > kiln::Screen::Height() ? "LAND" : "PORT",
                                      .language = isChinese() ? "CN" : "EN",
                                      .udid = udid(),
                                      .launchTime = launchTime()};
  // Kept as a string of its own because the callback captures a copy, together with the URL, to
  // log both when the server refuses.
  std::string json = kiln::ToJson(body);
  kiln::Routine request = Requests::RequestInfo<JSONObject>(
      url, json, {this, [this, url, json](std::shared_ptr<kiln::WebRequest>, std::shared_ptr<JSONObject> answer) {
                    OnInterstitialAnswer(*answer, url, json);
                  }});
  co_await std::move(request);
}

void PromoteManager::OnInterstitialAnswer(const JSONObject& answer, const std::string& requestUrl,
                                          const std::string& requestJson) {
  // A refusal is logged and adds nothing to the queue, so the count stays low and the next pass
  // asks again.
  if (answer.GetInt("act") == 0) {
    PromoteLog::Error("{}\n{}\n-> Get Interstitial Failed {}", requestUrl, requestJson, answer.GetString("msg"));
    return;
  }
  const std::shared_ptr<JSONObject> data = answer.GetJSONObject("data");
  auto entry = std::make_shared<InterstitialDataModel>();
  entry->appLink = data->GetString("appLink");
  entry->appName = data->GetString("appName");
  entry->appId = data->GetString("appId");
  entry->materialType = data->GetString("materialType");
  // The icon is the one field that is checked for first; an answer without it gives an empty
  // string.
  entry->icon = data->HasKey("icon") ? data->GetString("icon") : "";
  entry->linkType = data->GetString("linkType");
  entry->appLaunchUrl = data->GetString("appLaunchUrl");
  entry->videoJumpDelay = data->GetFloat("videoJumpDelay");
  entry->isVideoSkip = data->GetBool("isVideoSkip");
  const std::shared_ptr<JSONObject> materials = data->GetJSONObject("materials");
  // Only the material that fits the type is filled in, and the other pointer stays null; readers
  // have to check before they use either. An entry of another type is queued without material.
  if (entry->materialType == kPicture) {
    entry->materialsPic = std::make_shared<PicMaterialModel>(PicMaterialModel{.pic = materials->GetString("pic")});
  } else if (entry->materialType == kVideo) {
    entry->materialsVid = std::make_shared<VidMaterialModel>(VidMaterialModel{.vid = materials->GetString("vid"),
                                                                              .name = materials->GetString("name"),
                                                                              .pic = materials->GetString("pic"),
                                                                              .desc = materials->GetString("desc")});
    // The download starts before the entry is queued, which gives the file a head start on the
    // first readiness check. It also counts as the entry's first try.
    CacheVideo(*entry);
  }
  mInterstitialData.Add(entry);
}

// Sends the oldest reports first and one at a time, waiting for each result before the next. A
// report leaves the queue only after it has been delivered, so an interruption can repeat a report
// but does not lose it.
kiln::Routine PromoteManager::SendReports() {
  if (PromoteReportQueue::Queue().IsEmpty()) co_return;
  // Without a network, or before a tracking server is set, the reports wait for one.
  if (!kiln::Device::IsOnline() || G::REPORT_URL_AD().empty()) {
    // Offline passes can go on for long, so the queue is written only when it has changed since
    // the last time.
    if (PromoteReportQueue::Queue().HasChanged()) PromoteReportQueue::Save();
    co_return;
  }
  // The number is fixed before the first send. With 3 reports waiting, this pass handles 3 at
  // most, and those added while it waits for the server are left for a later pass.
  const size_t count = std::min<size_t>(SendNumPer, PromoteReportQueue::Queue().Size());
  for (size_t sent = 0; sent < count && !PromoteReportQueue::Queue().IsEmpty(); ++sent) {
    std::string json = PromoteReportQueue::Queue().Entries().front();
    // An empty entry cannot be delivered and would block the ones behind it for good, so it is
    // removed unsent. It still uses up one turn of the loop.
    if (json.empty()) {
      PromoteReportQueue::Queue().TakeFront(1);
      continue;
    }
    // Shared with the callback, so the flag still exists if the answer arrives after this routine
    // has ended.
    const auto isDelivered = std::make_shared<bool>(false);
    kiln::Routine send =
        Report::Resend(appKey(), json, {this, [isDelivered](bool delivered) { *isDelivered = delivered; }});
    co_await std::move(send);
    // It stays first, for the next pass, until the server has taken it.
    if (!*isDelivered) break;
    OfflineQueue& queue = PromoteReportQueue::Queue();
    // The queue may have changed during the wait, for instance through a teardown that cleared it.
    // The front is removed only if it is still the report just sent; otherwise an unsent one could
    // be lost.
    if (!queue.IsEmpty() && queue.Entries().front() == json) queue.TakeFront(1);
  }
  // Reached after an early break too, so the removals made so far are kept.
  PromoteReportQueue::Save();
}

// Takes its own copy of the list, because the routine goes on over many frames, after the answer
// that held the entries is gone.
kiln::Routine PromoteManager::PreloadImages(std::vector<MoreGameEntryData> entries) {
  for (const MoreGameEntryData& entry : entries) {
    // Fetching is forced, so icons that are already cached are renewed as well. The result is
    // always none in this mode, which is why it is ignored.
    GetTexture(entry.highIconUrl, true);
    GetTexture(entry.lowIconUrl, true);
    // Spreads the downloads out: three entries start two icons each, five seconds apart, instead
    // of six at once.
    co_await G::FiveSeconds;
  }
}

kiln::Routine PromoteManager::RequestImage(std::string url,
                                           kiln::Callback<void(std::shared_ptr<kiln::Texture>, std::string)> done) {
  const auto cached = mImageCache.Entries().find(url);
  if (!url.empty() && cached != mImageCache.Entries().end() && !G::IsCacheValid(cached->second)) {
    kiln::Routine download = CommonRequests::RequestImage(url, std::move(done));
    co_await std::move(download);
  }
  co_await kiln::NextFrame();
}

// Interstitials --------------------------------------------------------------------------------------------------

void PromoteManager::CacheVideo(InterstitialDataModel& entry) {
  if (entry.materialType != kVideo) return;
  // The check comes before the count goes up, so the mark is set by the call that finds more than
  // three earlier tries. The entry is not removed here: the queue drops it the next time it is
  // read as the one on offer.
  if (entry.triedCount > kMostVideoTries) entry.willDrop = true;
  ++entry.triedCount;
  const std::string url = entry.materialsVid ? entry.materialsVid->vid : "";
  // Started without waiting, so the caller learns of the finished file only through a later
  // IsCached.
  if (!url.empty() && !PromoteVideoCache::IsCached(url)) StartRoutine(PromoteVideoCache::CacheVideo(url));
}

// Gives the queue its two links to the video cache, so that the queue needs no knowledge of files
// or routines. The second call captures this manager and must not be kept longer than it lives. A
// video entry without its material never counts as cached.
PromoteInterstitialQueue::VideoCache PromoteManager::Videos() {
  return {.isCached =
              [](const InterstitialDataModel& entry) {
                return entry.materialsVid && PromoteVideoCache::IsCached(entry.materialsVid->vid);
              },
          .cache = [this](InterstitialDataModel& entry) { CacheVideo(entry); }};
}

bool PromoteManager::isIntertitialVideo() {
  const std::shared_ptr<InterstitialDataModel> current = currentInterstitial();
  return current && current->materialType == kVideo;
}

// More than a plain question: the check may move entries to the back of the queue, start video
// downloads and change which entry is on offer.
bool PromoteManager::isInterstitialReady() { return mInterstitialData.IsReady(Videos()); }

std::shared_ptr<DisplayInterstitialModel> PromoteManager::GetInterstitialDisplayModel() {
  // Must come before the current entry is read, since the check may put another one on offer.
  if (!isInterstitialReady()) return nullptr;
  const std::shared_ptr<InterstitialDataModel> current = currentInterstitial();
  if (!current) return nullptr;
  // An empty material stands in when there is no video, so one record shape serves both kinds. A
  // picture entry fills pictureId and pictureName and leaves the video fields empty; a video entry
  // does the reverse, and its own picture becomes the background.
  const VidMaterialModel video = current->materialsVid ? *current->materialsVid : VidMaterialModel();
  const std::string picture = current->materialsPic ? current->materialsPic->pic : "";
  return std::make_shared<DisplayInterstitialModel>(DisplayInterstitialModel{.videoUrl = video.vid,
                                                                             .videoSkipDelay = current->videoJumpDelay,
                                                                             .gameIconUrl = current->icon,
                                                                             .gameName = current->appName,
                                                                             .gameDesc = video.desc,
                                                                             .isShowSkip = current->isVideoSkip,
                                                                             .bgUrl = video.pic,
                                                                             .appLink = current->appLink,
                                                                             .packageName = current->appId,
                                                                             .pictureId = picture,
                                                                             .pictureName = picture,
                                                                             .videoName = video.name,
                                                                             .videoId = video.vid});
}

// Icons ------------------------------------------------------------------------------------------------------------

std::shared_ptr<DisplayModel> PromoteManager::GetRandomIcon(bool isSelfFetchEnable) {
  // Tries three sources in order: a fetched entry, a built-in game, and last the plain default
  // icon. The caller always gets a record, though the last one carries nothing but the icon.
  if (IsEntryDataReady()) {
    std::shared_ptr<DisplayModel> entry = GetEntryTexAction();
    // An entry whose icon is not cached yet is good enough only for a caller that can load iconUrl
    // itself; for others the built-in icons take over.
    if (entry && (entry->icon || isSelfFetchEnable)) return entry;
  }
  if (std::shared_ptr<DisplayModel> builtIn = GetRandomDefault()) return builtIn;
  auto fallback = std::make_shared<DisplayModel>();
  fallback->icon = defaultIcon();
  return fallback;
}

// None only when no list has been received. An empty list still gives a record, with no URL, link
// or icon and a round angle of 30.
std::shared_ptr<DisplayModel> PromoteManager::GetEntryTexAction() {
  if (!mMoreGameEntryDataList) return nullptr;
  std::string url, markType, link;
  int roundAngle = kDefaultRoundAngle;
  if (!mMoreGameEntryDataList->empty()) {
    const MoreGameEntryData& entry = PickOne(*mMoreGameEntryDataList);
    url = entry.lowIconUrl;
    markType = entry.markType;
    roundAngle = entry.roundAngle;
    link = entry.appLaunchUrl;
    PromoteLog::Info("MoreGame Internal Get Random:{}", link);
  }
  auto model = std::make_shared<DisplayModel>();
  // May be none while the download it has just started is running; iconUrl below lets the caller
  // load the picture on its own.
  model->icon = GetTexture(url);
  model->iconUrl = url;
  model->textureId = LastSegment(url);
  model->link = link;
  model->markType = markType;
  model->roundAngle = roundAngle;
  return model;
}

std::shared_ptr<DisplayModel> PromoteManager::GetRandomDefault() {
  const std::optional<keyValuePair> game = I18N::GetRandomPromoteGame();
  if (!game) return nullptr;
  // The icon is named by the part of the key before the first underscore: "chess_2" loads
  // "moregame/defaulticons/chess". A key without an underscore is used whole.
  const std::string name = game->key.substr(0, game->key.find('_'));
  std::shared_ptr<kiln::Texture> icon = kiln::Resources::Load<kiln::Texture>(kDefaultIconsFolder + name);
  // Without a picture there is no record, which sends GetRandomIcon on to the default icon.
  if (!icon) return nullptr;
  auto model = std::make_shared<DisplayModel>();
  model->icon = std::move(icon);
  model->link = game->value;
  model->roundAngle = kDefaultRoundAngle;
  model->markType = kAdMark;
  return model;
}

std::shared_ptr<kiln::Texture> PromoteManager::defaultIcon() {
  // Loaded on first use and then kept. A load that gave nothing is tried again at the next call.
  if (!mDefaultIcon) mDefaultIcon = kiln::Resources::Load<kiln::Texture>(kDefaultIconName);
  return mDefaultIcon;
}

// The older more-games page ----------------------------------------------------------------------------------------

std::shared_ptr<DisplayModel> PromoteManager::CachedRecord(const MoreGameBaseItem& item) {
  // Both pictures come from the cache, so either may be none at first, and building the record
  // starts the missing downloads. The texture id is the file name of the banner, not of the icon.
  auto model = std::make_shared<DisplayModel>();
  model->appName = item.appName;
  model->icon = GetTexture(item.icon);
  model->desc = item.desc;
  model->banner = GetTexture(item.banPic);
  model->textureId = LastSegment(item.banPic);
  model->launchUrl = item.launchUrl;
  model->packageName = item.appId;
  model->link = item.link;
  return model;
}

std::vector<std::shared_ptr<DisplayModel>> PromoteManager::GetBanners() {
  std::vector<std::shared_ptr<DisplayModel>> banners;
  const std::shared_ptr<MoreGameDataModel>& page = kiln::Service<State>().mMoreGameData;
  if (!page) return banners;
  // At most five, in the order of the page: seven entries give the first five, three give all
  // three.
  for (size_t i = 0; i < std::min(kMostBanners, page->appBannerData.size()); ++i) {
    banners.push_back(CachedRecord(page->appBannerData[i]));
  }
  return banners;
}

std::vector<std::shared_ptr<DisplayModel>> PromoteManager::GetTables() {
  std::vector<std::shared_ptr<DisplayModel>> rows;
  const std::shared_ptr<MoreGameDataModel>& page = kiln::Service<State>().mMoreGameData;
  if (!page) return rows;
  for (const TableItem& item : page->appTableData) {
    std::shared_ptr<DisplayModel> row = CachedRecord(item);
    // The row data has no button text, so it is set here, in the language of the device's user.
    row->buttonText = isChinese() ? "安装" : "Install";
    rows.push_back(std::move(row));
  }
  return rows;
}

// Picks from the page's table while no picture is cached, and afterwards only among cached
// pictures, so that the icon can usually be shown at once. If both the cache and the table are
// empty, the record has an empty link and no icon.
std::shared_ptr<DisplayModel> PromoteManager::GetTexAction() {
  const std::shared_ptr<MoreGameDataModel>& page = kiln::Service<State>().mMoreGameData;
  if (!page) return nullptr;
  std::string url, link;
  if (mImageCache.Entries().empty() && !page->appTableData.empty()) {
    const TableItem& item = PickOne(page->appTableData);
    url = item.icon;
    link = item.link;
    PromoteLog::Info("MoreGame Internal Get Random:{}", link);
  } else if (!mImageCache.Entries().empty()) {
    // The URLs are copied into a list because PickOne needs access by index.
    std::vector<std::string> urls;
    for (const auto& [cached, path] : mImageCache.Entries()) urls.push_back(cached);
    url = PickOne(urls);
    // The map holds URLs without links, so the link is looked up in the table; the first row with
    // this icon wins. A cached picture from elsewhere, such as a banner, finds no row and keeps an
    // empty link.
    for (const TableItem& item : page->appTableData) {
      if (item.icon == url) {
        link = item.link;
        break;
      }
    }
    PromoteLog::Info("MoreGame Internal Get Cached:{}", link);
  }
  auto model = std::make_shared<DisplayModel>();
  model->icon = GetTexture(url);
  model->textureId = LastSegment(url);
  model->link = link;
  return model;
}

// Facts ------------------------------------------------------------------------------------------------------------

int PromoteManager::sessionId() {
  // The number goes up only at the first call; after that the kept value is returned, so that all
  // reads within a session agree.
  if (_sessionId > 0) return _sessionId;
  const int stored = kiln::Preferences::GetInt(kSessionKey, -1);
  // The default of -1 means that nothing is stored yet, which makes this session 1. A stored 4
  // makes it 5, and that is written back for the next start.
  _sessionId = stored == -1 ? 1 : stored + 1;
  kiln::Preferences::SetInt(kSessionKey, _sessionId);
  return _sessionId;
}

std::string PromoteManager::channel() const { return ZNUtils::GetChannelName(); }
std::string PromoteManager::appId() const { return ZNUtils::GetAppBundleID(); }
std::string PromoteManager::udid() const { return ZNUtils::GetDeviceUID(); }
std::string PromoteManager::version() const { return ZNUtils::GetThisAppVerName(); }
std::string PromoteManager::language() const { return isChinese() ? "cn" : "en"; }
bool PromoteManager::isChinese() const { return I18N::isChinese(); }

std::string PromoteManager::launchTime() const {
  // Both ends on the local clock, so no zone is converted.
  const double localSeconds = kiln::Calendar::UtcSeconds() + kiln::Calendar::UtcOffset() - kiln::Time::Real();
  // Fifteen digits are enough to print a present-day count of milliseconds, which has 13, without
  // an exponent. For example, a local clock at 4600 seconds after 20 seconds of running gives
  // "4580000".
  return fmt::format("{:.15g}", localSeconds * 1000);
}

// The sound source is added to the object at the first call, and later calls find the same one.
kiln::Ref<kiln::SoundSource> PromoteManager::mAudioSource() { return Object().GetOrAddComponent<kiln::SoundSource>(); }

// The context adds the name of its object: "shown" with an object called Shop is logged as
// "PROMOTE: shown <- Shop". Without a context the arrow is left out as well.
void PromoteManager::Log(const std::string& message, kiln::Ref<kiln::SceneObject> context) {
  if (PromoteLog::Enabled()) kiln::LogInfo("PROMOTE: {}{}", message, context ? " <- " + context->Name() : "");
}

// Errors follow the same switch as plain messages, so with the promotion log off they are not
// written either.
void PromoteManager::LogError(const std::string& message, kiln::Ref<kiln::SceneObject> context) {
  if (PromoteLog::Enabled()) kiln::LogError("PROMOTE: {}{}", message, context ? " <- " + context->Name() : "");
}

void PromoteManager::LogWarning(const std::string& message, kiln::Ref<kiln::SceneObject> context) {
  if (PromoteLog::Enabled()) kiln::LogWarning("PROMOTE: {}{}", message, context ? " <- " + context->Name() : "");
}

// Caches -----------------------------------------------------------------------------------------------------------

void PromoteManager::ReportAd(const std::string& promoteAppId, const std::string& actionType,
                              const std::string& pictureId, const std::string& adSource, const std::string& adShowType,
                              const std::string& adLocation, const std::string& entranceSource,
                              const std::string& videoName, const std::string& videoId,
                              const std::string& pictureName) {
  // The caller describes the event, and the rest is filled in here. The local time is taken now,
  // not at sending, so a report that waits offline for hours still tells when the event happened.
  const ReportRequestModel report{.udid = udid(),
                                  .appId = appId(),
                                  .promoteAppId = promoteAppId,
                                  .channel = channel(),
                                  .version = version(),
                                  .actionType = actionType,
                                  .adSource = adSource,
                                  .adShowType = adShowType,
                                  .entranceSource = entranceSource,
                                  .pictureId = pictureId,
                                  .videoName = videoName,
                                  .videoId = videoId,
                                  .pictureName = pictureName,
                                  .adLocation = adLocation,
                                  .localTime = Report::LocalTime(),
                                  .localTimeZone = Report::LocalTimeZone()};
  // Nothing is sent at this point: the report joins the queue as text, and SendReports delivers it
  // on a later pass of the loop.
  PromoteReportQueue::Add(Report::ToJson(report));
}

std::shared_ptr<kiln::Texture> PromoteManager::GetTexture(const std::string& url, bool isForFetching) {
  // Passes this manager as the runner, so the cache's downloads run as its routines.
  return mImageCache.GetTexture(*this, url, isForFetching);
}

void PromoteManager::OnTextureFetched(const std::shared_ptr<kiln::Texture>& texture, const std::string& url,
                                      bool disposeTexture) {
  mImageCache.OnTextureFetched(texture, url, disposeTexture);
}

std::string PromoteManager::GetVideoShortLocalPath(const std::string& url) {
  return PromoteVideoCache::GetVideoShortLocalPath(url);
}

std::string PromoteManager::GetVideoFullLocalPath(const std::string& url) {
  return PromoteVideoCache::GetVideoFullLocalPath(url);
}

// Lays down the names that scripts use. Names and Defaults belong to the entry just before them,
// and the names must follow the order of the C++ parameters. Writing currentInterstitial ignores
// the given value and just clears the offer, whatever the script assigns. OnDestroy is bound to
// DestroyFromScript, so a script that calls it goes through the full teardown.
void PromoteManager::Describe(kiln::Class<PromoteManager>& c) {
  DescribeSingleton(c)
      .Constant("CACHE_KEY", CACHE_KEY)
      .Constant("SaveMaxNum", static_cast<int>(SaveMaxNum))
      .Constant("SendNumPer", SendNumPer)
      .Constant("MORE_GAME_REPORT_EVENT", MORE_GAME_REPORT_EVENT)
      .StaticField("isPromoteLogEnabled", &PromoteLog::Enabled)
      .StaticField("mMoreGameData", &State::mMoreGameData)
      .Field("OnMoreGameEntryDataFinished", &PromoteManager::OnMoreGameEntryDataFinished)
      .Method("DoInit", &PromoteManager::DoInit)
      .Property("isMoreGameEnabled", &PromoteManager::isMoreGameEnabled)
      .Property("IsEntryDataReady", &PromoteManager::IsEntryDataReady)
      .Property("currentInterstitial", &PromoteManager::currentInterstitial,
                [](PromoteManager& self, const kiln::Value&) { self.SetCurrentInterstitial(nullptr); })
      .Property("isIntertitialVideo", &PromoteManager::isIntertitialVideo)
      .Property("isInterstitialReady", &PromoteManager::isInterstitialReady)
      .Method("GetInterstitialDisplayModel", &PromoteManager::GetInterstitialDisplayModel)
      .Method("GetRandomIcon", &PromoteManager::GetRandomIcon)
      .Names({"isSelfFetchEnable"})
      .Method("GetEntryTexAction", &PromoteManager::GetEntryTexAction)
      .Method("GetRandomDefault", &PromoteManager::GetRandomDefault)
      .Property("defaultIcon", &PromoteManager::defaultIcon)
      .Method("GetTexAction", &PromoteManager::GetTexAction)
      .Method("GetBanners", &PromoteManager::GetBanners)
      .Method("GetTables", &PromoteManager::GetTables)
      .Method("GetInterstitialInfo", &PromoteManager::GetInterstitialInfo)
      .Property("sessionId", &PromoteManager::sessionId)
      .Property("sessionFlag", &PromoteManager::sessionFlag)
      .Property("channel", &PromoteManager::channel)
      .Property("appId", &PromoteManager::appId)
      .Property("appKey", &PromoteManager::appKey)
      .Property("udid", &PromoteManager::udid)
      .Property("version", &PromoteManager::version)
      .Property("language", &PromoteManager::language)
      .Property("deviceModel", &PromoteManager::deviceModel)
      .Property("launchTime", &PromoteManager::launchTime)
      .Property("isChinese", &PromoteManager::isChinese)
      .Property("mAudioSource", &PromoteManager::mAudioSource)
      .Method("PlayClickSound", &PromoteManager::PlayClickSound)
      .Static("Log", &PromoteManager::Log)
      .Names({"message", "context"})
      .Defaults(kiln::Ref<kiln::SceneObject>())
      .Static("LogError", &PromoteManager::LogError)
      .Names({"message", "context"})
      .Defaults(kiln::Ref<kiln::SceneObject>())
      .Static("LogWarning", &PromoteManager::LogWarning)
      .Names({"message", "context"})
      .Defaults(kiln::Ref<kiln::SceneObject>())
      .Method("ReportAd", &PromoteManager::ReportAd)
      .Names({"promoteAppId", "actionType", "pictureId", "adSource", "adShowType", "adLocation", "entranceSource",
              "videoName", "videoId", "pictureName"})
      .Method("GetTexture", &PromoteManager::GetTexture)
      .Names({"url", "isForFetching"})
      .Defaults(false)
      .Method("OnTextureFetched", &PromoteManager::OnTextureFetched)
      .Names({"texture", "url", "disposeTexture"})
      .Method("GetVideoShortLocalPath", &PromoteManager::GetVideoShortLocalPath)
      .Names({"url"})
      .Method("GetVideoFullLocalPath", &PromoteManager::GetVideoFullLocalPath)
      .Names({"url"})
      .Method("OnDestroy", &PromoteManager::DestroyFromScript);
}

KILN_CLASS(PromoteManager);

}  // namespace plumwick
