#pragma once

#include <string>
#include <vector>

namespace test {

/// What the sample's settings make the start-up say: the one error line that a run of the sample may log.
inline constexpr char kLogSwitchNotice[] = "Error: SettingAsset中日志已开启，上线包请关闭！！";

/// A run of the built player: its exit code and what it wrote.
struct PlayerOutput {
  int exitCode = -1;
  std::string out, err;

  /// What the scripts printed, in order, without the log's "LUA: ".
  std::vector<std::string> Printed() const;

  /// The lines of its log that tell of an error or an exception.
  std::vector<std::string> Failures() const;
};

}  // namespace test
