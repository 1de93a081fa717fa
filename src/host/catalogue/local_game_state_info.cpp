/*
 * Keeps the catalogue of games and banners, which is stored as one JSON file, and brings their
 * pictures into the temporary cache. Load makes the single catalogue that the rest shares. The
 * download routines compare its records with the summary, fetch what is missing or older, update
 * the record after a successful fetch, raise an event and save at the end. The texture getters
 * read the picture files from disk on each call, using the file names in those records.
 */
#include "host/catalogue/local_game_state_info.h"

#include <chrono>

#include "bridge/device_facts.h"
#include "content/downloads/web_request_download.h"
#include "content/packs/common.h"
#include "core/settings/setting_reader.h"
#include "kiln/reflect/json.h"
#include "kiln/system/application.h"
#include "kiln/system/preferences.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;

namespace {

constexpr char kFileName[] = "localgamestateinfo.json";
// Least width and height, in pixels, of an ad picture.
constexpr int kSmallestPicture = 64;
constexpr char kImage[] = "image";
constexpr char kVideo[] = "video";

// Holds the one catalogue for the whole run; null until the first Load.
struct Catalogue {
  std::shared_ptr<LocalGameStateInfo> instance;
};

// Gives the cache path, the game and the kind, with a slash at the end: game "chess" and kind
// "icon" end in "chess/icon/". Only the game name comes from data, so only it goes through
// JoinInside.
std::string PictureFolder(const std::string& game, std::string_view kind) {
  return JoinInside(Application::TemporaryCachePath(), game).string() + "/" + std::string(kind) + "/";
}

/// The picture file of a record, or nothing for a name that would leave its folder.
std::optional<Path> PictureFile(const std::string& folder, const std::string& filename) {
  return TryJoinInside(folder, filename);
}

// False for an empty path, so a name that PictureFile turned down counts as a missing picture. A
// folder or a file system error counts as missing too; the error code keeps the check from
// throwing.
bool Exists(const std::optional<Path>& file) {
  std::error_code ignored;
  return file && fs::is_regular_file(*file, ignored);
}

// Null when the file cannot be read or decoded, so callers treat a broken picture like an absent
// one.
std::shared_ptr<Texture> LoadTexture(const Path& file) {
  std::shared_ptr<Texture> texture;
  if (!Guarded([&] { texture = Texture::Decode(ReadFile(file)); })) return nullptr;
  return texture;
}

/// A picture big enough to show; a smaller one is deleted.
std::shared_ptr<Texture> LoadAdPicture(const Path& file) {
  std::shared_ptr<Texture> texture = LoadTexture(file);
  // Both sides must reach the limit: 64 x 64 is kept, 200 x 63 is not.
  if (texture && texture->Width() >= kSmallestPicture && texture->Height() >= kSmallestPicture) return texture;
  std::error_code ignored;
  // A file that could not be decoded is deleted as well. Once it is gone, the next DownloadAdPic
  // finds it missing and fetches it again, whatever version the record holds.
  fs::remove(file, ignored);
  return nullptr;
}

/// Fetches base + "/" + kind + "/" + path... + name into `folder`; false when that failed.
struct PictureDownload {
  // Callers pass it with the kind, the game and the version already in it and a slash at the end.
  std::string baseUrl;
  std::string folder;
  std::string filename;
};

// The picture is taken by value because the routine outlives the call that starts it. The outcome
// goes into a shared flag, which stays alive as long as either the caller or this routine holds
// it.
Routine Fetch(PictureDownload picture, std::shared_ptr<bool> isFetched) {
  const auto download = std::make_shared<WebRequestDownload>(picture.baseUrl);
  Routine fetch = WebRequestDownload::StartYield(download, picture.folder, picture.filename, 0, nullptr, nullptr, 0);
  co_await std::move(fetch);
  *isFetched = download->errorCode == WebRequestDownload::ErrorCodeEnum::None;
}

// Null without a summary or for a game it does not list. The pointer leads into the current
// summary, so it must not be used after a wait, when a new summary may have replaced it:
// DownloadIcon takes what it needs before its first wait, and DownloadAdPic copies the record.
const AppResInfo* SummaryRecordOf(const std::string& gameName) {
  const std::shared_ptr<SummaryModel> summary = SummaryModel::Instance();
  if (!summary) return nullptr;
  const auto found = summary->gameconfig.find(gameName);
  return found == summary->gameconfig.end() ? nullptr : &found->second;
}

}  // namespace

std::string GamePath::GetIconFolder(const std::string& game) { return PictureFolder(game, "icon"); }
std::string GamePath::GetAdPicFolder(const std::string& game) { return PictureFolder(game, "imgs"); }
std::string GamePath::GetBannerFolder(const std::string& game) { return PictureFolder(game, "banner"); }

// The state is stored before the event, so a listener reads the new one. The event is raised even
// if the value is the same, and nothing is saved here.
void GameStateInfo::SetGameState(int32_t state) {
  gameState = state;
  OnGameStateChangeCallback.Raise(gameName);
}

std::shared_ptr<Texture> GameStateInfo::GetIcon() const {
  std::optional<Path> file;
  // If no path can be built, the file stays empty and the result is null.
  Guarded([&] { file = PictureFile(GamePath::GetIconFolder(gameName), iconInfo ? iconInfo->filename : ""); });
  LogInfo("{}", file ? file->string() : "no icon file");
  return Exists(file) ? LoadTexture(*file) : nullptr;
}

// Brings the icon up to date with the summary. The game is held by a shared pointer of the
// routine's own, so it stays alive during the waits. Without a summary record nothing happens.
Routine GameStateInfo::DownloadIcon(std::shared_ptr<GameStateInfo> game) {
  const AppResInfo* record = SummaryRecordOf(game->gameName);
  if (!record) co_return;
  const std::string folder = GamePath::GetIconFolder(game->gameName);
  if (!game->iconInfo) game->iconInfo = std::make_shared<IconInfo>();
  const int64_t newVersion = record->icon ? record->icon->version : 0;
  const std::string newName = record->icon ? record->icon->filename : "";
  // Fetched when the recorded file is gone or its version is behind. With the file in place, a
  // recorded version 3 is left alone while the summary says 3, and is fetched once it says 4.
  if (!Exists(PictureFile(folder, game->iconInfo->filename)) || game->iconInfo->version < newVersion) {
    const PictureDownload picture{fmt::format("{}/icon/{}/{}/", record->url_prefix, game->gameName, newVersion), folder,
                                  newName};
    const auto isFetched = std::make_shared<bool>(false);
    Routine fetch = Fetch(picture, isFetched);
    co_await std::move(fetch);
    if (!*isFetched) {
      LogError("download error icon :{} error: download Error url:{}{}", game->gameName, picture.baseUrl, newName);
      co_return;
    }
    // The record changes only after the fetch succeeded. A failure has returned above with the old
    // version still in place, so a later run tries again.
    game->iconInfo->version = newVersion;
    game->iconInfo->filename = newName;
    game->OnIconDownloadCallback.Raise(game->iconInfo);
    LogInfo("save icon :{}", game->gameName);
  }
  LocalGameStateInfo::Instance()->Save();
  co_await NextFrame();
}

// Brings the game's ad pictures up to date with the summary, matching them by position: entry i of
// the record belongs to entry i of the game. A failed fetch ends the run before the save, while
// entries already updated keep their new values in memory.
Routine GameStateInfo::DownloadAdPic(std::shared_ptr<GameStateInfo> game) {
  const AppResInfo* found = SummaryRecordOf(game->gameName);
  if (!found) co_return;
  // The routine waits between pictures, and a new summary may come meanwhile: it keeps the one it began with.
  const AppResInfo record = *found;
  const std::string folder = GamePath::GetAdPicFolder(game->gameName);
  for (size_t i = 0; i < record.adPic.size(); ++i) {
    const AdPicInfo& wanted = record.adPic[i];
    // Earlier rounds have filled the places before i, so the new entry lands at i. Version 0 marks
    // it as not fetched yet.
    if (game->adPic.size() <= i) {
      game->adPic.push_back(
          {.type = wanted.type, .filename = wanted.filename, .version = 0, .subtype = wanted.subtype});
    }
    AdPicInfo& local = game->adPic[i];
    // Only images are fetched. Another type still takes up its place in the list, so that the
    // positions after it keep matching.
    if (wanted.type != kImage) continue;
    const bool isMissing = !Exists(PictureFile(folder, wanted.filename));
    // A place that held a video and now holds an image is fetched even if the versions are equal,
    // since the recorded version belonged to the video.
    if (isMissing || local.version < wanted.version || local.type == kVideo) {
      const PictureDownload picture{
          fmt::format("{}/adc/{}/{}/{}/", record.url_prefix, wanted.subtype, game->gameName, wanted.version), folder,
          wanted.filename};
      const auto isFetched = std::make_shared<bool>(false);
      Routine fetch = Fetch(picture, isFetched);
      co_await std::move(fetch);
      if (!*isFetched) {
        LogError("download error AdPic :{} error: download Error{}{}", game->gameName, picture.baseUrl,
                 wanted.filename);
        co_return;
      }
      // Looked up again because adPic may have grown during the wait, which can move its entries
      // and leave the earlier reference dangling.
      AdPicInfo& fetched = game->adPic[i];
      fetched.version = wanted.version;
      fetched.filename = wanted.filename;
      // The picture is there now, so the entry is one no longer to fetch on every run.
      fetched.type = wanted.type;
      LogInfo("save AdPic :{}", game->gameName);
      game->OnAdPicDownloadCallback.Raise(fetched, static_cast<int32_t>(i));
    } else if (local.filename != wanted.filename) {
      // The file is already there under the wanted name and its version is not behind, so only the
      // record changes and listeners are told.
      local.version = wanted.version;
      local.filename = wanted.filename;
      game->OnAdPicDownloadCallback.Raise(local, static_cast<int32_t>(i));
    }
  }
  co_await NextFrame();
  LocalGameStateInfo::Instance()->Save();
}

std::shared_ptr<LocalGameStateInfo> LocalGameStateInfo::Instance() { return Load(); }

std::string LocalGameStateInfo::localGameStateInfoFileName() {
  return (Path(Application::PersistentDataPath()) / kFileName).string();
}

// Reads the file on the first call and hands out the same object afterwards, so changes made
// through one caller are seen by all. A file that is missing or cannot be parsed gives an empty
// catalogue instead of an error.
std::shared_ptr<LocalGameStateInfo> LocalGameStateInfo::Load() {
  Catalogue& catalogue = Service<Catalogue>();
  if (catalogue.instance) return catalogue.instance;
  std::shared_ptr<LocalGameStateInfo> loaded;
  if (const std::optional<std::string> text = TryReadFile(localGameStateInfoFileName())) {
    try {
      FromJson(*text, loaded);
    } catch (const std::exception&) {
      // A parse that failed midway may have filled in a part, so the whole result is dropped.
      loaded.reset();
    }
  }
  if (!loaded) loaded = std::make_shared<LocalGameStateInfo>();
  // Games stored as null are removed and a missing iconInfo is filled in. The names are collected
  // first, because erasing from the map inside the loop over it would break the loop's iterator.
  std::vector<std::string> empty;
  for (auto& [name, game] : loaded->mLocalGameStateInfo) {
    if (!game)
      empty.push_back(name);
    else if (!game->iconInfo)
      game->iconInfo = std::make_shared<IconInfo>();
  }
  for (const std::string& name : empty) loaded->mLocalGameStateInfo.erase(name);
  catalogue.instance = loaded;
  return loaded;
}

// Writes the whole catalogue. A failure is logged and returned as false, never thrown, so the
// routines that call it carry on. The object must be held by a shared pointer, as the one from
// Load is, because shared_from_this needs an owner.
bool LocalGameStateInfo::Save() const {
  const auto begin = std::chrono::steady_clock::now();
  try {
    ReplaceFile(localGameStateInfoFileName(), ToJson(shared_from_this()));
  } catch (const std::exception& failure) {
    LogError("{}", failure.what());
    return false;
  }
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
  LogInfo("LocalGameStateInfo Save use {}ms", spent.count() % 1000);
  return true;
}

std::vector<std::string> LocalGameStateInfo::GetGameList() const {
  std::vector<std::string> names;
  for (const auto& [name, game] : mLocalGameStateInfo) names.push_back(name);
  return names;
}

// Null for a name that is not in the catalogue; callers check for it.
std::shared_ptr<GameStateInfo> LocalGameStateInfo::GetGameStateInfo(const std::string& gamename) const {
  const auto found = mLocalGameStateInfo.find(gamename);
  return found == mLocalGameStateInfo.end() ? nullptr : found->second;
}

std::shared_ptr<BannerInfo> LocalGameStateInfo::GetBannerInfo(const std::string& gamename) const {
  const auto found = mLocalBannerInfoDic.find(gamename);
  return found == mLocalBannerInfoDic.end() ? nullptr : found->second;
}

// Null when the game has no banner record, when no path can be built from it, or when the file is
// missing or cannot be decoded.
std::shared_ptr<Texture> LocalGameStateInfo::GetBannerTexture(const std::string& gameName) const {
  const std::shared_ptr<BannerInfo> banner = GetBannerInfo(gameName);
  if (!banner) return nullptr;
  std::optional<Path> file;
  Guarded([&] { file = PictureFile(GamePath::GetBannerFolder(gameName), banner->filename); });
  return Exists(file) ? LoadTexture(*file) : nullptr;
}

// There are three outcomes: an empty list for an unknown game, nullopt when none of its pictures
// has this subtype, and otherwise the pictures that could be loaded, which may be none. Pictures
// that are too small or broken are deleted on the way.
std::optional<std::vector<std::shared_ptr<Texture>>> LocalGameStateInfo::GetAdPicTexture(
    const std::string& gameName, const std::string& subType) const {
  const std::shared_ptr<GameStateInfo> game = GetGameStateInfo(gameName);
  if (!game) return std::vector<std::shared_ptr<Texture>>();
  if (std::ranges::none_of(game->adPic, [&](const AdPicInfo& picture) { return picture.subtype == subType; })) {
    return std::nullopt;
  }
  const std::string folder = GamePath::GetAdPicFolder(gameName);
  std::vector<std::shared_ptr<Texture>> textures;
  for (const AdPicInfo& picture : game->adPic) {
    const std::optional<Path> file = PictureFile(folder, picture.filename);
    if (picture.subtype != subType || !Exists(file)) continue;
    if (std::shared_ptr<Texture> texture = LoadAdPicture(*file)) textures.push_back(std::move(texture));
  }
  return textures;
}

// sortNo is the position in adPic, counted from 0, the same number that OnAdPicDownloadCallback
// passes. Out of range gives null, and a file that is too small or broken is deleted here too.
std::shared_ptr<Texture> LocalGameStateInfo::GetAdPicTexture(const std::string& gameName, int32_t sortNo) const {
  const std::shared_ptr<GameStateInfo> game = GetGameStateInfo(gameName);
  if (!game || sortNo < 0 || static_cast<size_t>(sortNo) >= game->adPic.size()) return nullptr;
  const std::optional<Path> file = PictureFile(GamePath::GetAdPicFolder(gameName), game->adPic[sortNo].filename);
  return Exists(file) ? LoadAdPicture(*file) : nullptr;
}

Routine LocalGameStateInfo::DownloadBanner() {
  while (!SummaryModel::Instance()) co_await NextFrame();
  // Held for the whole routine: the loop's references lead into this summary and must stay valid
  // through the waits, even if a newer one arrives.
  const std::shared_ptr<SummaryModel> summary = SummaryModel::Instance();
  const std::shared_ptr<LocalGameStateInfo> catalogue = Instance();
  for (const BannerInfo& wanted : summary->banner) {
    // For a new app this adds an empty entry to the map, which is filled in just below.
    std::shared_ptr<BannerInfo>& local = catalogue->mLocalBannerInfoDic[wanted.app];
    if (!local) {
      // Version 0 lets a wanted version of 1 or more count as newer.
      local = std::make_shared<BannerInfo>(
          BannerInfo{.app = wanted.app, .url_prefix = wanted.url_prefix, .filename = wanted.filename, .version = 0});
    }
    // A second owner of the record. The map may change during the fetch, so after the wait the
    // code uses this pointer and no longer the reference into the map.
    const std::shared_ptr<BannerInfo> entry = local;
    std::string folder;
    if (!Guarded([&] { folder = GamePath::GetBannerFolder(wanted.app); })) co_return;
    bool isChanged = false;
    if (!Exists(PictureFile(folder, wanted.filename)) || entry->version < wanted.version) {
      const PictureDownload picture{fmt::format("{}/banner/{}/{}/", wanted.url_prefix, wanted.app, wanted.version),
                                    folder, wanted.filename};
      const auto isFetched = std::make_shared<bool>(false);
      Routine fetch = Fetch(picture, isFetched);
      co_await std::move(fetch);
      if (!*isFetched) {
        LogError("download error banner :{} error: download Error{}{}", wanted.filename, picture.baseUrl,
                 wanted.filename);
        co_return;
      }
      entry->version = wanted.version;
      isChanged = true;
      LogInfo("save banner :{}", wanted.filename);
    } else if (entry->filename != wanted.filename) {
      entry->version = wanted.version;
      isChanged = true;
    }
    // The file name is set and the entry put back into the map before the event, so listeners find
    // a complete record. A banner that was already up to date raises nothing.
    if (isChanged) {
      entry->filename = wanted.filename;
      catalogue->mLocalBannerInfoDic[wanted.app] = entry;
      catalogue->OnBannerDownloadCallback.Raise(entry);
    }
    co_await NextFrame();
  }
  // Reached only when no fetch failed. After a failure the updated records stay in memory until
  // something else saves the catalogue.
  catalogue->Save();
  co_await NextFrame();
}

// Deletes the downloaded packs and the games' picture folders once for each version name of the
// app, if the settings ask for it. The version name is part of the key, so an update finds no mark
// and clears again.
void ClearErrorCache() {
  const std::string key = "IsCleared_" + ZNUtils::GetThisAppVerName();
  if (!Settings().IsClearCache || Preferences::GetInt(key, 0) != 0) return;
  std::error_code failure;
  const bool hasPacks = fs::exists(Common::PATH(), failure);
  LogInfo("Delete cached assetbundle: {}", hasPacks ? "True" : "False");
  bool isCleared = true;
  const auto remove = [&](const Path& folder) {
    // remove_all reports an error through its largest return value and the error code. One failed
    // folder does not stop the others, but it keeps the mark from being set.
    if (fs::remove_all(folder, failure) == static_cast<std::uintmax_t>(-1) || failure) {
      LogError("cannot delete {}: {}", folder.string(), failure.message());
      isCleared = false;
    }
  };
  if (hasPacks) remove(Common::PATH());
  // Each folder holds all of a game's kinds of picture. The catalogue's records stay, and the
  // download routines notice the missing files and fetch them again.
  for (const std::string& game : LocalGameStateInfo::Instance()->GetGameList()) {
    const std::optional<Path> folder = TryJoinInside(Application::TemporaryCachePath(), game);
    if (folder && fs::exists(*folder, failure)) remove(*folder);
  }
  // Set only after everything was deleted, so that a partial clearing is tried again at the next
  // call.
  if (isCleared) Preferences::SetInt(key, 1);
}

void MainAppStateInfo::Describe(Class<MainAppStateInfo>& c) {
  c.Constructor<>()
      .Field("minVersion", &MainAppStateInfo::minVersion, kSaved | kScript)
      .Field("version", &MainAppStateInfo::version, kSaved | kScript);
}

// The two download routines are static and take a shared pointer, so scripts reach them through
// lambdas that call shared_from_this; the game must therefore be held by a shared pointer.
void GameStateInfo::Describe(Class<GameStateInfo>& c) {
  c.Constructor<>()
      .Field("gameName", &GameStateInfo::gameName, kSaved | kScript)
      .Field("gameState", &GameStateInfo::gameState, kSaved | kScript)
      .Field("isNewGame", &GameStateInfo::isNewGame, kSaved | kScript)
      .Field("showName", &GameStateInfo::showName, kSaved | kScript)
      .Field("version", &GameStateInfo::version, kSaved | kScript)
      .Field("iconInfo", &GameStateInfo::iconInfo, kSaved | kScript)
      .Field("adPic", &GameStateInfo::adPic, kSaved | kScript)
      .Event("OnAdPicDownloadCallback", &GameStateInfo::OnAdPicDownloadCallback)
      .Event("OnIconDownloadCallback", &GameStateInfo::OnIconDownloadCallback)
      .Event("OnGameStateChangeCallback", &GameStateInfo::OnGameStateChangeCallback)
      .Method("GetGameState", &GameStateInfo::GetGameState)
      .Method("SetGameState", &GameStateInfo::SetGameState)
      .Names({"state"})
      .Method("GetIcon", &GameStateInfo::GetIcon)
      .Method("DownloadIcon", [](GameStateInfo& self) { return DownloadIcon(self.shared_from_this()); })
      .Method("DownloadAdPic", [](GameStateInfo& self) { return DownloadAdPic(self.shared_from_this()); });
}

// The casts choose between the two GetAdPicTexture overloads, whose bare name would be ambiguous
// as a member pointer. Scripts see both under one name, with a subtype or a position as the second
// argument.
void LocalGameStateInfo::Describe(Class<LocalGameStateInfo>& c) {
  using Self = LocalGameStateInfo;
  using Name = const std::string&;
  c.Field("mLocalGameStateInfo", &Self::mLocalGameStateInfo, kSaved | kScript)
      .Field("mLocalBannerInfoDic", &Self::mLocalBannerInfoDic, kSaved | kScript)
      .Field("mLocalMainAppStateInfo", &Self::mLocalMainAppStateInfo, kSaved | kScript)
      .Field("MainResourcesManifest", &Self::MainResourcesManifest, kSaved | kScript)
      .Field("SugGameResourcesManifest", &Self::SugGameResourcesManifest, kSaved | kScript)
      .Field("ResAssetBundleInfo", &Self::ResAssetBundleInfo, kSaved | kScript)
      .Event("OnBannerDownloadCallback", &Self::OnBannerDownloadCallback)
      .StaticProperty("Instance", &Self::Instance)
      .StaticProperty("localGameStateInfoFileName", &Self::localGameStateInfoFileName)
      .Static("Load", &Self::Load)
      .Static("DownloadBanner", &Self::DownloadBanner)
      .Method("Save", &Self::Save)
      .Method("GetGameList", &Self::GetGameList)
      .Method("GetGameStateInfo", &Self::GetGameStateInfo)
      .Names({"gamename"})
      .Method("GetBannerInfo", &Self::GetBannerInfo)
      .Names({"gamename"})
      .Method("GetBannerTexture", &Self::GetBannerTexture)
      .Names({"gameName"})
      .Method("GetAdPicTexture",
              static_cast<std::optional<std::vector<std::shared_ptr<Texture>>> (Self::*)(Name, Name) const>(
                  &Self::GetAdPicTexture))
      .Names({"gameName", "subType"})
      .Method("GetAdPicTexture",
              static_cast<std::shared_ptr<Texture> (Self::*)(Name, int32_t) const>(&Self::GetAdPicTexture))
      .Names({"gameName", "sortNo"});
}

KILN_ENUM(GameState, NotInstall, CanUpdate, Latest);
KILN_CLASS(MainAppStateInfo);
KILN_CLASS(GameStateInfo);
KILN_CLASS(LocalGameStateInfo);

namespace {

// Registers the folder functions as a namespace, since they need no object.
void DescribeGamePath(Namespace& c) {
  c.Static("GetIconFolder", &GamePath::GetIconFolder)
      .Names({"game"})
      .Static("GetAdPicFolder", &GamePath::GetAdPicFolder)
      .Names({"game"})
      .Static("GetBannerFolder", &GamePath::GetBannerFolder)
      .Names({"game"});
}

KILN_NAMESPACE(GamePath, DescribeGamePath);

}  // namespace
}  // namespace plumwick
