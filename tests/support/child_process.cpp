/*
 * Forks and runs a program that gets SIGTERM when its parent goes.
 */
#include "support/child_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace test {

pid_t StartChild(std::vector<std::string> words, const std::function<void()>& inChild) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that died before prctl took effect would send no signal, so the child looks for
    // itself.
    if (getppid() != parent) _exit(1);
    if (inChild) inChild();
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return child < 0 ? 0 : child;
}

}  // namespace test
