#pragma once

#include <fmt/core.h>

#include <cstdlib>

#include "kiln/system/error.h"
#include "kiln/system/files.h"

namespace test {

/// Makes the sound or video `file` with the ffmpeg command.
inline kiln::Path Ffmpeg(std::string_view arguments, const kiln::Path& file) {
  std::filesystem::create_directories(file.parent_path());
  const std::string command = fmt::format("ffmpeg -nostdin -v error -y {} '{}'", arguments, file.string());
  if (std::system(command.c_str()) != 0) throw kiln::Error("{} failed", command);
  return file;
}

}  // namespace test
