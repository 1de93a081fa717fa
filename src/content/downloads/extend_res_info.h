#pragma once

#include <string>

#include "kiln/reflect/class.h"

namespace plumwick {

/// An extra file that belongs to no pack.
struct ExtendResInfo {
  enum class UpdateType { None = 0, Delete = 1, Update = 2 };

  static void Describe(kiln::Class<ExtendResInfo>& c);

  std::string url;        ///< The server folder; the file's name follows it.
  std::string localPath;  ///< Where the file lies: inside the persistent data or the cache folder.
  int64_t version = 0;
  std::string md5;
  UpdateType updateType = UpdateType::None;
};

}  // namespace plumwick
