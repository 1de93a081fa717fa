/*
 * Runs Xvfb as a child process and steers it through the shell with xdotool. A pid_ of 0 means
 * that no server was started: IsUp is then false and the destructor has nothing to stop.
 */
#include "support/virtual_display.h"

#include "support/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace test {

VirtualDisplay::VirtualDisplay(const std::string& screen) {
  using namespace std::chrono_literals;
  // A display number that this process alone is likely to want.
  name_ = ":" + std::to_string(100 + getpid() % 800);
  pid_ = StartChild({"Xvfb", name_, "-screen", "0", screen, "-nolisten", "tcp"});
  // Waits up to 100 * 50 ms, 5 seconds, for the socket; after that the constructor returns all the
  // same, so callers ask IsUp.
  for (int i = 0; i < 100 && pid_ && !IsUp(); ++i) std::this_thread::sleep_for(50ms);
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ == 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

// The socket's name carries the number without the colon: ":445" is X445.
bool VirtualDisplay::IsUp() const { return pid_ && std::filesystem::exists("/tmp/.X11-unix/X" + name_.substr(1)); }

namespace {

/// Runs a command line to its end and gives what it printed.
std::string RunProgram(const std::string& line) {
  FILE* pipe = popen((line + " 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  std::string output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  pclose(pipe);
  return output;
}

}  // namespace

bool VirtualDisplay::CanRun() {
  // command -v prints nothing for a program that is not found.
  return !RunProgram("command -v Xvfb").empty() && !RunProgram("command -v xdotool").empty();
}

std::string VirtualDisplay::Xdotool(const std::string& arguments) const {
  return RunProgram("DISPLAY=" + name_ + " xdotool " + arguments);
}

}  // namespace test
