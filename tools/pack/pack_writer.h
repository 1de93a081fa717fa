#pragma once

#include "project.h"

namespace plumwick {

struct PackOptions {
  uint32_t version = 0;
  kiln::Path out;
  bool compress = false;
};

/// Checks the project, and only then writes its pack: whole, into a folder beside `out`, which replaces `out` and all
/// that it held only once every file is written. A failure on the way leaves `out` as it was.
void WritePack(Project& project, const PackOptions& options);

}  // namespace plumwick
