#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kiln/system/files.h"

namespace plumwick {

/// What the command line asks of a run of the player.
struct PlayerOptions {
  kiln::Path content;
  kiln::Path persistent;
  kiln::Path cache;
  std::optional<kiln::Path> settings;
  std::optional<kiln::Path> device;
  std::optional<kiln::Path> input;
  std::optional<kiln::Path> screenshot;
  int width = 1280;
  int height = 720;
  bool isHeadless = false;
  bool isFixedStep = false;
  /// Seeds the random generator, so that a run with fixed steps plays the same every time.
  std::optional<uint64_t> seed;

  /// Runs until the app quits when not given.
  std::optional<int> frames;
};

/// Joins the floors and creates the first scene, of the app object and the start-up task, in the Engine of the run. The
/// app comes up in the frames that follow.
void StartApp();

/// Brings the app up from its launch scene and runs its frames. Gives the exit code that the app asked for, or 1, with
/// the reason on standard error, when the persistent folder is in use by another player or cannot be written. Throws
/// an Error, which names the file, for a settings, device or input file at fault.
int RunPlayer(const PlayerOptions& options);

}  // namespace plumwick
