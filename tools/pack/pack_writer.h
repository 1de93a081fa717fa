#pragma once

#include "project.h"

namespace plumwick {

struct PackOptions {
  uint32_t version = 0;
  kiln::Path out;
  bool compress = false;
};

/// Checks the project, and only then writes its pack, clearing away the files of an earlier one that it no longer has.
void WritePack(Project& project, const PackOptions& options);

}  // namespace plumwick
