// A zip archive: listed and read in memory, and extracted to a folder as a hot fix is.

#include "core/files/zip_helper.h"
#include "fuzz_app.h"
#include "fuzz_target.h"
#include "kiln/assets/zip_archive.h"

using namespace kiln;

namespace fs = std::filesystem;

FUZZ_TARGET(zip) {
  fuzz::App app;
  try {
    const ZipReader reader("fuzzed.zip", std::string(input));
    for (size_t i = 0; i < reader.Names().size(); ++i) {
      reader.IsLink(i);
      reader.Read(i, [](std::string_view) {});
    }
  } catch (const Error&) {
  }
  const Path archive = app.Write("fuzzed.zip", input);
  // A hot fix names its folder with a slash at the end, since the names are appended to it.
  const Path folder = app.Scratch() / "unzipped" / "";
  try {
    plumwick::ZipHelper::UnzipFile(archive, folder);
  } catch (const Error&) {
  }
  // Whatever an archive holds, nothing lands outside the folder that it is extracted into.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(app.Scratch())) {
    const Path place = fs::relative(entry.path(), app.Scratch());
    fuzz::Require(place == "fuzzed.zip" || *place.begin() == "unzipped", "an archive stays in its folder");
  }
}
