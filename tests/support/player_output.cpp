#include "support/player_output.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "kiln/object/engine.h"
#include "kiln/system/text.h"

namespace test {

namespace {

std::vector<std::string> LinesOf(const std::string& out, std::initializer_list<std::string_view> beginnings,
                                 bool isTrimmed) {
  std::vector<std::string> lines;
  for (const std::string& line : kiln::Split(out, "\n")) {
    for (std::string_view beginning : beginnings) {
      if (!line.starts_with(beginning)) continue;
      lines.push_back(isTrimmed ? line.substr(beginning.size()) : line);
      break;
    }
  }
  return lines;
}

}  // namespace

std::vector<std::string> PlayerOutput::Printed() const { return LinesOf(out, {"LUA: "}, true); }

std::vector<std::string> PlayerOutput::Failures() const { return LinesOf(out, {"Error: ", "Exception: "}, false); }

std::string PlayerProgram() { return kiln::ShareFolder() + "/../../bin/plumwick"; }

pid_t LaunchPlayer(const kiln::Path& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {PlayerProgram(), "--data", (folder / "data").string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // So that what an earlier run wrote is never taken for this one's.
  std::filesystem::remove(folder / "out");
  std::filesystem::remove(folder / "err");
  const pid_t child = fork();
  if (child == 0) {
    // Mesa's drivers leave their allocations at exit, from modules already unloaded; the app's own leaks are the
    // business of the tests that run it in their process.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    freopen((folder / "out").c_str(), "w", stdout);
    freopen((folder / "err").c_str(), "w", stderr);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

PlayerOutput FinishPlayer(pid_t child, const kiln::Path& folder) {
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, kiln::TryReadFile(folder / "out").value_or(""),
          kiln::TryReadFile(folder / "err").value_or("")};
}

std::optional<std::string> AwaitPlayerLine(pid_t child, const kiln::Path& folder, std::string_view prefix) {
  using namespace std::chrono_literals;
  while (true) {
    // Read before looking whether it has ended, so that a line written just before the end is found.
    const std::string out = kiln::TryReadFile(folder / "out").value_or("");
    for (const std::string& line : kiln::Split(out, "\n")) {
      if (line.starts_with(prefix)) return line.substr(prefix.size());
    }
    if (waitpid(child, nullptr, WNOHANG) == child) return std::nullopt;
    std::this_thread::sleep_for(50ms);
  }
}

}  // namespace test
