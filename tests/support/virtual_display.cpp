#include "support/virtual_display.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace test {

VirtualDisplay::VirtualDisplay() {
  using namespace std::chrono_literals;
  // A display number that this process alone is likely to want.
  name_ = ":" + std::to_string(100 + getpid() % 800);
  std::vector<std::string> words = {"Xvfb", name_, "-screen", "0", "1600x1200x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
  for (int i = 0; i < 100 && pid_ && !IsUp(); ++i) std::this_thread::sleep_for(50ms);
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ == 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool VirtualDisplay::IsUp() const { return pid_ && std::filesystem::exists("/tmp/.X11-unix/X" + name_.substr(1)); }

}  // namespace test
