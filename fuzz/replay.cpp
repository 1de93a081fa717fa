// fuzz_replay TARGET PATH...: feeds a target each file named, or each file in a folder named, as the fuzzer would.

#include <fmt/core.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "fuzz_target.h"
#include "kiln/system/files.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 3) {
    fmt::print(stderr, "usage: fuzz_replay TARGET PATH...\n");
    return 2;
  }
  const fuzz::Entry entry = fuzz::Find(argv[1]);
  if (!entry) {
    fmt::print(stderr, "fuzz_replay: no target {}\n", argv[1]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    if (!fs::is_directory(argv[i])) {
      inputs.emplace_back(argv[i]);
      continue;
    }
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(argv[i])) {
      if (file.is_regular_file()) inputs.push_back(file.path());
    }
  }
  // Directory iteration has no set order, so sorting is what makes two runs over the same files
  // feed them alike.
  std::ranges::sort(inputs);
  for (const fs::path& input : inputs) {
    fmt::print("{}\n", input.filename().string());
    // Flushed before the input is fed, since an abort drops buffered output: the last name printed
    // is then the input that crashed.
    std::fflush(stdout);
    // The file is read before Feed is entered, so an error from reading is not taken as a refusal.
    fuzz::Feed(entry, kiln::ReadFile(input));
  }
  fmt::print("{} inputs, no fault\n", inputs.size());
  // Folders without files end in 1, so that an empty run does not pass; 2 means a bad command
  // line.
  return inputs.empty() ? 1 : 0;
}
