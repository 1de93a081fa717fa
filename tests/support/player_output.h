#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/system/files.h"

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

/// The built player.
std::string PlayerProgram();

/// Starts the built player on the data folder `folder`/data, with what it writes in `folder`/out and `folder`/err.
pid_t LaunchPlayer(const kiln::Path& folder, const std::vector<std::string>& arguments);

/// Waits for the player to end.
PlayerOutput FinishPlayer(pid_t child, const kiln::Path& folder);

/// Waits until the player's output holds a line that begins with `prefix`, and gives the rest of that line; none when
/// the player ends first. However long a busy machine makes it wait, a player that hangs is ended by the test's own
/// time limit.
std::optional<std::string> AwaitPlayerLine(pid_t child, const kiln::Path& folder, std::string_view prefix);

}  // namespace test
