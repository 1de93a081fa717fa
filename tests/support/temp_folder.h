#pragma once

#include <string_view>

#include "kiln/system/files.h"

namespace test {

/// A new folder that is deleted, with all that is in it, at the end of the scope.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  ~TempFolder();

  const kiln::Path& Root() const { return root_; }
  kiln::Path operator/(const kiln::Path& relative) const { return root_ / relative; }

  /// Creates the folders on the way, and gives the file's whole path.
  kiln::Path Write(const kiln::Path& relative, std::string_view bytes) const;

 private:
  kiln::Path root_;
};

}  // namespace test
