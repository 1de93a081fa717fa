#pragma once

#include "content/downloads/extend_res_info.h"
#include "content/downloads/web_request_download.h"
#include "core/component_singleton.h"
#include "kiln/system/files.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

/// Downloads single extra files that belong to no pack, each known under an id of the scripts' choosing. The scripts
/// fill the map; nothing in the host does.
class ExtendResManager : public ComponentSingleton<ExtendResManager> {
 public:
  /// Fetches the record's url + file name to its localPath, resuming what an earlier call left. An unknown id, or a
  /// localPath outside the persistent data and cache folders, fetches nothing. The end of a good download is the
  /// progress callback's call with progress 1.
  static kiln::Routine DownloadOne(std::string id, WebRequestDownload::Notify notify);

  /// Pairs each server record with the local ones of the same localPath. Nothing is settled for a pair, so it changes
  /// nothing.
  void MergeInfo(const std::vector<ExtendResInfo>& localInfos, const std::vector<ExtendResInfo>& webInfos) const;

  /// The file that a localPath names, or nothing when it would lie outside the persistent data and cache folders.
  static std::optional<kiln::Path> LocalFile(const std::string& localPath);

  static void Describe(kiln::Class<ExtendResManager>& c);

  kiln::OrderedMap<std::string, ExtendResInfo> ExtendResInfoDic;
};

}  // namespace plumwick
