#include "host/catalogue/summary_model.h"

#include <nlohmann/json.hpp>

#include "bridge/device_facts.h"
#include "content/downloads/background_run.h"
#include "content/downloads/content_url.h"
#include "content/hotfix/background_res_manager.h"
#include "core/files/text_files.h"
#include "core/settings/setting_reader.h"
#include "host/games/game_manager.h"
#include "kiln/net/url.h"
#include "kiln/net/web_request.h"
#include "kiln/reflect/json.h"
#include "kiln/system/application.h"
#include "kiln/system/device.h"
#include "kiln/system/preferences.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr double kRequestSeconds = 5;
constexpr char kSharedKey[] = "summaryJson";
constexpr char kAnyLanguageFile[] = "summary.json";

/// How much of a summary that is refused the log quotes: enough to see what it is, and never a whole damaged copy.
constexpr size_t kQuotedBytes = 300;

std::string Quoted(std::string_view text) { return Abridged(text, kQuotedBytes); }

/// Where the summary of one language is kept and shipped.
struct Language {
  std::string word;
  std::string key;
  std::string shippedFile;
};

Language LanguageOfSettings() {
  if (Contains(ToLower(NameOf(Settings().Language)), "chinese")) {
    return {"chinese", "summaryJson_zh", "summary_zh.json"};
  }
  return {"english", "summaryJson_en", "summary_en.json"};
}

std::string RequestUrl(const std::string& mainAppName, const Language& language) {
  const SettingAsset& settings = Settings();
  const bool isTest = Application::IsDebugBuild() && !settings.isUseProductionServerInDebug;
  const std::string& base = isTest ? settings.TestSummaryServer : settings.SummaryServer;
  if (base.empty()) return {};
  return fmt::format("{}/summary?p={}&a={}&lang={}&channel={}&v={}&t={}", base, "android", PercentEncode(mainAppName),
                     language.word, PercentEncode(ZNUtils::GetChannelName()),
                     PercentEncode(ZNUtils::GetThisAppVerName()), settings.IsStaging ? "1" : "0");
}

/// Lets the sub-game start take its pack versions from the summary accepted last.
void ShareVersions() {
  SummaryVersions& versions = GetSummaryVersions();
  versions.versionOf = [](const std::string& gameName) -> std::optional<int64_t> {
    const std::shared_ptr<SummaryModel> summary = SummaryModel::Instance();
    if (!summary) return std::nullopt;
    const auto found = summary->gameconfig.find(gameName);
    return found == summary->gameconfig.end() ? std::nullopt : std::optional(found->second.version);
  };
  versions.mainAppVersion = []() -> std::optional<int64_t> {
    const std::shared_ptr<SummaryModel> summary = SummaryModel::Instance();
    return summary && summary->mainapp ? std::optional(summary->mainapp->version) : std::nullopt;
  };
}

}  // namespace

std::shared_ptr<SummaryModel> SummaryModel::Instance() { return Service<SummaryState>().Instance; }
bool SummaryModel::isLoadFinish() { return Service<SummaryState>().isLoadFinish; }

bool SummaryModel::DisabledThisInReview(const std::string& featureName) const {
  return !disableInReview.empty() && Contains(disableInReview, featureName);
}

Routine SummaryModel::Load(std::string mainAppName) {
  const Language language = LanguageOfSettings();
  const std::string url = RequestUrl(mainAppName, language);
  const bool allowPlain = ContentUrl::AllowsPlainHttp();
  const bool isTrusted = url.empty() || ContentUrl::IsTrusted(url, allowPlain);
  if (!isTrusted) LogWarning("the summary is not asked of {}: it is code, and the address is not trusted", url);
  if (!url.empty() && isTrusted && Settings().IsUsingServer && Device::IsOnline()) {
    LogInfo("REQUEST: {}", url);
    HttpRequest sent{.url = url, .timeout = kRequestSeconds};
    sent.mayRedirectTo = [allowPlain](const std::string& to) { return ContentUrl::IsTrusted(to, allowPlain); };
    const std::shared_ptr<WebRequest> request = WebRequest::Send(std::move(sent));
    co_await request;
    std::string reply;
    if (request->IsNetworkError() || request->IsHttpError()) {
      LogError("{} url:{}", request->ErrorText(), url);
    } else {
      reply = request->Text();
    }
    if (HandleJson(reply)) {
      Preferences::SetString(language.key, reply);
      co_return;
    }
    LogWarning("->{}\n<-{}\n从网络下载数据失败，接下来尝试[{}] PlayPrefs数据", url, Quoted(reply), language.key);
  } else {
    LogWarning("尝试 [{}] PlayPrefs数据", language.key);
  }

  const bool isStoredCopyUsed = Settings().IsNeedHotFix;
  const std::string stored = Preferences::GetString(language.key);
  if (isStoredCopyUsed && HandleJson(stored)) co_return;
  LogWarning("<-{}\n从PlayPrefs读取失败，接下来尝试 [summaryJson] 读取PlayPrefs", Quoted(stored));
  const std::string shared = Preferences::GetString(kSharedKey);
  if (isStoredCopyUsed && HandleJson(shared)) co_return;

  LogWarning("<-{}\n从PlayPrefs读取失败，接下来尝试本地StreamingAssets -> {}", Quoted(shared), language.shippedFile);
  const std::string shipped = ZNUtils::ReadStreamingAssetsFileAllText(language.shippedFile);
  if (HandleJson(shipped)) co_return;
  LogWarning("<-{}\n从StreamingAssets读取失败，接下来尝试本地StreamingAssets [summary.json]", Quoted(shipped));
  if (HandleJson(ZNUtils::ReadStreamingAssetsFileAllText(kAnyLanguageFile))) co_return;
  LogError("No Summary GameInfo!");
  Service<SummaryState>().isLoadFinish = true;
}

bool SummaryModel::HandleJson(const std::string& text) {
  if (Trim(text).empty()) return false;
  auto summary = std::make_shared<SummaryModel>();
  try {
    if (ParseJson(text).is_null()) return false;
    FromJson(text, *summary);
  } catch (const std::exception& failure) {
    LogError("{}", Quoted(failure.what()));
    return false;
  }
  SummaryState& state = Service<SummaryState>();
  state.Instance = summary;
  state.isLoadFinish = true;
  ShareVersions();
  if (summary->hotfixInfo) BackgroundResManager::AddTask(summary->hotfixInfo->url, summary->hotfixInfo->luaCmd);
  BackgroundRun::Run();
  return true;
}

void HotfixInfo::Describe(Class<HotfixInfo>& c) {
  c.Constructor<>()
      .Field("url", &HotfixInfo::url, kSaved | kScript)
      .Field("luaCmd", &HotfixInfo::luaCmd, kSaved | kScript);
}

void MainAppResInfo::Describe(Class<MainAppResInfo>& c) {
  c.Constructor<>()
      .Field("minVersion", &MainAppResInfo::minVersion, kSaved | kScript)
      .Field("version", &MainAppResInfo::version, kSaved | kScript)
      .Field("md5_AssetBundle", &MainAppResInfo::md5_AssetBundle, kSaved | kScript)
      .Field("md5_ResourcesManifest_cfg", &MainAppResInfo::md5_ResourcesManifest_cfg, kSaved | kScript)
      .Field("url_prefix", &MainAppResInfo::url_prefix, kSaved | kScript)
      .Field("ab_urlprefix", &MainAppResInfo::ab_urlprefix, kSaved | kScript);
}

void IconInfo::Describe(Class<IconInfo>& c) {
  c.Constructor<>()
      .Field("filename", &IconInfo::filename, kSaved | kScript)
      .Field("version", &IconInfo::version, kSaved | kScript);
}

void AdPicInfo::Describe(Class<AdPicInfo>& c) {
  c.Constructor<>()
      .Field("type", &AdPicInfo::type, kSaved | kScript)
      .Field("filename", &AdPicInfo::filename, kSaved | kScript)
      .Field("version", &AdPicInfo::version, kSaved | kScript)
      .Field("subtype", &AdPicInfo::subtype, kSaved | kScript);
}

void BannerInfo::Describe(Class<BannerInfo>& c) {
  c.Constructor<>()
      .Field("app", &BannerInfo::app, kSaved | kScript)
      .Field("url_prefix", &BannerInfo::url_prefix, kSaved | kScript)
      .Field("filename", &BannerInfo::filename, kSaved | kScript)
      .Field("version", &BannerInfo::version, kSaved | kScript);
}

void AppResInfo::Describe(Class<AppResInfo>& c) {
  c.Constructor<>()
      .Field("version", &AppResInfo::version, kSaved | kScript)
      .Field("minMainVersion", &AppResInfo::minMainVersion, kSaved | kScript)
      .Field("md5_AssetBundle", &AppResInfo::md5_AssetBundle, kSaved | kScript)
      .Field("md5_ResourcesManifest_cfg", &AppResInfo::md5_ResourcesManifest_cfg, kSaved | kScript)
      .Field("icon", &AppResInfo::icon, kSaved | kScript)
      .Field("adPic", &AppResInfo::adPic, kSaved | kScript)
      .Field("url_prefix", &AppResInfo::url_prefix, kSaved | kScript)
      .Field("ab_urlprefix", &AppResInfo::ab_urlprefix, kSaved | kScript)
      .Field("showName", &AppResInfo::showName, kSaved | kScript);
}

void SummaryModel::Describe(Class<SummaryModel>& c) {
  c.Summary("The app summary from the server: the games, their versions and the hot fixes; Load(appName) is a routine");
  c.Constructor<>()
      .Field("banner", &SummaryModel::banner, kSaved | kScript)
      .Field("gamelist", &SummaryModel::gamelist, kSaved | kScript)
      .Field("appver", &SummaryModel::appver, kSaved | kScript)
      .Field("forceUpdate", &SummaryModel::forceUpdate, kSaved | kScript)
      .Field("disableInReview", &SummaryModel::disableInReview, kSaved | kScript)
      .Field("upurl", &SummaryModel::upurl, kSaved | kScript)
      .Field("img_prefix", &SummaryModel::img_prefix, kSaved | kScript)
      .Field("mainapp", &SummaryModel::mainapp, kSaved | kScript)
      .Field("gameconfig", &SummaryModel::gameconfig, kSaved | kScript)
      .Field("hotfixInfo", &SummaryModel::hotfixInfo, kSaved | kScript)
      .Field("extendResInfo", &SummaryModel::extendResInfo, kSaved | kScript)
      .Field("otherinfo", &SummaryModel::otherinfo, kSaved | kScript)
      .Field("infoVersion", &SummaryModel::infoVersion, kSaved | kScript)
      .StaticField("Instance", &SummaryState::Instance)
      .StaticField("isLoadFinish", &SummaryState::isLoadFinish)
      .Static("Load", &SummaryModel::Load)
      .Names({"mainAppName"})
      .Static("HandleJson", &SummaryModel::HandleJson)
      .Names({"text"})
      .Method("DisabledThisInReview", &SummaryModel::DisabledThisInReview)
      .Names({"featureName"});
}

KILN_CLASS(HotfixInfo);
KILN_CLASS(MainAppResInfo);
KILN_CLASS(IconInfo);
KILN_CLASS(AdPicInfo);
KILN_CLASS(BannerInfo);
KILN_CLASS(AppResInfo);
KILN_CLASS(SummaryModel);

}  // namespace plumwick
