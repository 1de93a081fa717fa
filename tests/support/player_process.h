#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "kiln/system/files.h"
#include "support/player_output.h"

namespace test {

/// The built player, started with its standard output and error in files of `folder`.
class PlayerProcess {
 public:
  PlayerProcess(const kiln::Path& folder, const std::vector<std::string>& arguments);
  PlayerProcess(const PlayerProcess&) = delete;

  /// Kills it, if it still runs.
  ~PlayerProcess();

  /// Waits for its end, however long a busy machine makes it; one that hangs is ended by the test's own time limit.
  /// An exit code of -1 says that it did not end by itself.
  PlayerOutput Finish();

  /// SIGKILL, at once.
  void Kill();

 private:
  kiln::Path folder_;
  pid_t pid_ = -1;
};

}  // namespace test
