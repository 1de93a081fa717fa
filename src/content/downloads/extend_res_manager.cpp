/*
 * Fetches one extra file by its id and describes the records and their manager to the scripts.
 * DownloadOne looks the id up in ExtendResInfoDic, has LocalFile turn the record's localPath into
 * a checked path, and awaits a WebRequestDownload into that path's folder.
 */
#include "content/downloads/extend_res_manager.h"

#include "kiln/system/application.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;

// A relative localPath counts from the persistent data folder; an absolute one must begin with one
// of the two roots.
std::optional<Path> ExtendResManager::LocalFile(const std::string& localPath) {
  const std::string path = ReplaceAll(localPath, "\\", "/");
  if (!path.starts_with('/')) return TryJoinInside(Application::PersistentDataPath(), path);
  for (const std::string& root : {Application::PersistentDataPath(), Application::TemporaryCachePath()}) {
    // The added "/" keeps a sibling out: with the root "/data/app", "/data/app2/x" does not match.
    // What follows the root is joined to it again by TryJoinInside, so that a remainder with ".."
    // steps is checked as a relative path is.
    if (path.starts_with(root + "/")) return TryJoinInside(root, path.substr(root.size() + 1));
  }
  return std::nullopt;
}

// Both parameters are taken by value, because a coroutine's frame keeps such copies across its
// suspensions, while a reference could outlive the caller's object.
Routine ExtendResManager::DownloadOne(std::string id, WebRequestDownload::Notify notify) {
  const Ref<ExtendResManager> manager = Instance();
  if (!manager) co_return;
  const auto found = manager->ExtendResInfoDic.find(id);
  if (found == manager->ExtendResInfoDic.end()) co_return;
  const ExtendResInfo info = found->second;
  const std::optional<Path> file = LocalFile(info.localPath);
  if (!file) {
    LogError("ExtendResManager - the localPath \"{}\" of {} lies outside the app's folders", info.localPath, id);
    co_return;
  }
  const auto download = std::make_shared<WebRequestDownload>(info.url);
  Routine fetch = WebRequestDownload::StartYield(download, file->parent_path().string(), file->filename().string(), 0,
                                                 std::move(notify), nullptr, 0);
  co_await std::move(fetch);
}

void ExtendResManager::MergeInfo(const std::vector<ExtendResInfo>& localInfos,
                                 const std::vector<ExtendResInfo>& webInfos) const {
  for (const ExtendResInfo& web : webInfos) {
    for ([[maybe_unused]] const ExtendResInfo& local : localInfos) {
      if (local.localPath != web.localPath) continue;
    }
  }
}

void ExtendResInfo::Describe(Class<ExtendResInfo>& c) {
  c.Constructor<>()
      .Field("url", &ExtendResInfo::url, kSaved | kScript)
      .Field("localPath", &ExtendResInfo::localPath, kSaved | kScript)
      .Field("version", &ExtendResInfo::version, kSaved | kScript)
      .Field("md5", &ExtendResInfo::md5, kSaved | kScript)
      .Field("updateType", &ExtendResInfo::updateType, kSaved | kScript);
}

void ExtendResManager::Describe(Class<ExtendResManager>& c) {
  DescribeSingleton(c)
      .Field("ExtendResInfoDic", &ExtendResManager::ExtendResInfoDic)
      .Static("DownloadOne", &ExtendResManager::DownloadOne)
      .Names({"id", "notify"})
      .Defaults(nullptr)
      .Method("MergeInfo", &ExtendResManager::MergeInfo)
      .Names({"localInfos", "webInfos"});
}

KILN_ENUM_AS("ExtendResInfo.UpdateType", ExtendResInfo::UpdateType, None, Delete, Update);
KILN_CLASS(ExtendResInfo);
KILN_CLASS(ExtendResManager);

}  // namespace plumwick
