// Any other file that a bundle brings, as its importer reads it: the first line is the file's extension (".obj",
// ".atlas", ".asset", ".shader", ".wav", ".png", ...), and the rest its content. A line "--meta--" parts the content
// from the file's sidecar.

#include "fuzz_app.h"
#include "fuzz_target.h"

using namespace kiln;

namespace {

constexpr std::string_view kSidecarMark = "\n--meta--\n";

}  // namespace

FUZZ_TARGET(asset) {
  const size_t lineEnd = input.find('\n');
  if (lineEnd == input.npos) return;
  const std::string path = "Assets/Fuzz/fuzzed" + std::string(input.substr(0, lineEnd));
  std::string_view content = input.substr(lineEnd + 1);
  fuzz::App app;
  auto source = std::make_shared<fuzz::MemorySource>();
  if (const size_t mark = content.find(kSidecarMark); mark != content.npos) {
    source->Add(path + ".meta", content.substr(mark + kSidecarMark.size()));
    content = content.substr(0, mark);
  }
  source->Add(path, content);
  Mount(source);
  if (const std::shared_ptr<Asset> asset = source->Load(path)) asset->As(nullptr);
  Unmount(*source);
}
