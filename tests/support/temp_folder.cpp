/*
 * Makes a uniquely named folder in the system's temporary folder and removes it with the object.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>

#include "kiln/system/error.h"

namespace test {

TempFolder::TempFolder() {
  std::string pattern = std::filesystem::temp_directory_path() / "plumwick-XXXXXX";
  // mkdtemp fills in the six X's within pattern, which then holds the real name.
  if (!mkdtemp(pattern.data())) throw kiln::Error("cannot make the folder {}", pattern);
  root_ = pattern;
}

TempFolder::~TempFolder() {
  // Taken so that a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

kiln::Path TempFolder::Write(const kiln::Path& relative, std::string_view bytes) const {
  const kiln::Path file = root_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

}  // namespace test
