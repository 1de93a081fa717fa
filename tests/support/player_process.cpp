/*
 * Starts the player as a child with its output sent to two files, and reaps it once. A positive
 * pid_ means a child still to be waited for; Finish resets it, so that neither Kill nor the
 * destructor then touches a number the system may have given to another process.
 */
#include "support/player_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kiln/object/engine.h"

namespace test {

PlayerProcess::PlayerProcess(const kiln::Path& folder, const std::vector<std::string>& arguments) : folder_(folder) {
  std::vector<std::string> words = {kiln::ShareFolder() + "/../../bin/plumwick"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  pid_ = fork();
  if (pid_ == 0) {
    // Mesa's drivers leave their allocations at exit; the app's own leaks are for the tests that run it in-process.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    if (!freopen((folder / "out").c_str(), "w", stdout) || !freopen((folder / "err").c_str(), "w", stderr)) _exit(126);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit keeps the child from running the test's own exit
    // handlers.
    _exit(127);
  }
}

PlayerProcess::~PlayerProcess() {
  if (pid_ > 0) {
    Kill();
    waitpid(pid_, nullptr, 0);
  }
}

void PlayerProcess::Kill() {
  if (pid_ > 0) kill(pid_, SIGKILL);
}

PlayerOutput PlayerProcess::Finish() {
  int status = 0;
  if (pid_ > 0) waitpid(pid_, &status, 0);
  pid_ = -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, kiln::TryReadFile(folder_ / "out").value_or(""),
          kiln::TryReadFile(folder_ / "err").value_or("")};
}

}  // namespace test
