/*
 * Gives each fuzz input an engine over empty folders named after the process id, and takes both
 * down again afterwards. The constructor lays out the folders before it builds the engine on them,
 * and the step calls then drive that engine. MemorySource keeps its bytes in a map, beside the
 * paths that it passes to AddFile.
 */
#include "fuzz_app.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "kiln/system/error.h"
#include "kiln/system/log.h"

namespace fuzz {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto kLongestWait = 20s;
constexpr auto kRest = 200us;

}  // namespace

App::App() : root_(fs::temp_directory_path() / fmt::format("plumwick-fuzz-{}", getpid())), scratch_(root_ / "scratch") {
  fs::remove_all(root_);
  for (const char* name : {"shipped", "persistent", "cache", "scratch"}) fs::create_directories(root_ / name);
  kiln::Log::SetEchoed(std::getenv("PLUMWICK_FUZZ_LOG") != nullptr);
  engine_.emplace(kiln::EngineOptions{.shippedData = root_ / "shipped",
                                      .persistentData = root_ / "persistent",
                                      .temporaryCache = root_ / "cache",
                                      .resourceFolders = {kiln::ShareFolder() + "/resources"},
                                      .isFixedStep = true,
                                      .isDebugBuild = false});
}

App::~App() {
  // The engine goes first, while its folders still exist. The error code keeps a failed removal
  // from throwing out of the destructor.
  engine_.reset();
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

kiln::Path App::Write(const kiln::Path& name, std::string_view bytes) const {
  const kiln::Path file = scratch_ / name;
  kiln::ReplaceFile(file, bytes);
  return file;
}

void App::Step(int frames) {
  while (frames-- > 0) engine_->Step();
}

bool App::StepUntil(const std::function<bool()>& isDone) {
  const auto limit = std::chrono::steady_clock::now() + kLongestWait;
  while (!isDone()) {
    // Read only after isDone has said no, so work that the last frame finished counts even when
    // the limit has passed.
    if (std::chrono::steady_clock::now() > limit) return false;
    engine_->Step();
    std::this_thread::sleep_for(kRest);
  }
  return true;
}

void MemorySource::Add(const std::string& path, std::string_view bytes) {
  files_[path] = std::string(bytes);
  AddFile(path);
}

std::string MemorySource::ReadFile(const std::string& pathAsWritten) {
  const auto found = files_.find(pathAsWritten);
  if (found == files_.end()) throw kiln::Error("no file {}", pathAsWritten);
  return found->second;
}

}  // namespace fuzz
