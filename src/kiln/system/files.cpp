/*
 * Reads whole files and replaces them so that a reader finds the old content or the new. Each
 * replacement goes through WriteBesideThenPromote: it waits for its turn at the file, fills a
 * draft in the same folder, and has PromoteFile sync the draft and rename it over the target.
 * Descriptor does the system calls and turns their failures into exceptions. TryJoinInside is
 * separate: it checks a name first by its text and then by where its links lead.
 */
#include "kiln/system/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>

#include "kiln/system/error.h"

namespace kiln {
namespace {

namespace fs = std::filesystem;

/// An open file whose every failure throws with the file's name.
class Descriptor {
 public:
  // When opening fails, the constructor throws and the destructor never runs, so no invalid number
  // is closed.
  Descriptor(const Path& path, int flags) : path_(path), number_(open(path.c_str(), flags | O_CLOEXEC, 0666)) {
    if (number_ < 0) Fail("open");
  }
  Descriptor(const Descriptor&) = delete;
  ~Descriptor() { close(number_); }

  // One write may take only part of the bytes, so it goes on with the rest. A call interrupted by
  // a signal (EINTR) is simply repeated.
  void Write(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t written = write(number_, bytes.data(), bytes.size());
      if (written < 0 && errno != EINTR) Fail("write");
      if (written > 0) bytes.remove_prefix(written);
    }
  }

  void ReadAll(const ByteSink& take) const {
    char buffer[64 * 1024];
    // Zero is the end of the file. An interrupted read gives -1, which passes both tests below and
    // loops again.
    while (const ssize_t count = read(number_, buffer, sizeof buffer)) {
      if (count < 0 && errno != EINTR) Fail("read");
      if (count > 0) take({buffer, static_cast<size_t>(count)});
    }
  }

  void Sync() const {
    // EINVAL means that this kind of file cannot be synced, as some file systems answer for a
    // folder; that is no failure.
    if (fsync(number_) != 0 && errno != EINVAL) Fail("sync");
  }

  /// The size of a regular file. Anything else is refused, since reading a device or a pipe may never end.
  size_t RegularSize() const {
    struct stat status;
    if (fstat(number_, &status) != 0 || !S_ISREG(status.st_mode)) throw Error("{} is not a file", path_.string());
    return status.st_size;
  }

 private:
  [[noreturn]] void Fail(const char* verb) const {
    // errno is taken first, before building the message can change it.
    const std::error_code reason(errno, std::generic_category());
    throw FileError(fmt::format("cannot {} {}: {}", verb, path_.string(), reason.message()), reason);
  }

  Path path_;
  int number_;
};

Path FolderOf(const Path& file) { return file.has_parent_path() ? file.parent_path() : Path("."); }

/// Waits until no other thread is writing that file. Writers of other files are never held up.
class WritersTurn {
 public:
  explicit WritersTurn(const Path& file) : file_(file) {
    std::unique_lock lock(mutex);
    // The insertion is both the test and the claim: it succeeds only when the path is not in the
    // set.
    freed.wait(lock, [&] { return taken.insert(file_).second; });
  }
  WritersTurn(const WritersTurn&) = delete;
  ~WritersTurn() {
    const std::lock_guard lock(mutex);
    taken.erase(file_);
    // Wakes all, since the waiters share one condition but may want different files.
    freed.notify_all();
  }

 private:
  static inline std::mutex mutex;
  static inline std::condition_variable freed;
  static inline std::set<Path> taken;

  const Path& file_;
};

// Appends to the name without a separator: "a/b.json" gives "a/b.json.draft~". Being in the same
// folder, the draft can be renamed over the file.
Path DraftOf(const Path& file) { return Path(file) += ".draft~"; }

/// The draft's name is fixed, so that the next attempt clears away what a kill left. Hence one writer to a file.
void WriteBesideThenPromote(const Path& file, const std::function<void(const Descriptor&)>& fill) {
  if (!file.has_filename()) throw Error("cannot write \"{}\": it names no file", file.string());
  const WritersTurn turn(file);
  const Path draft = DraftOf(file);
  try {
    fs::create_directories(FolderOf(file));
    // The temporary Descriptor is closed at the end of this statement, before the draft is
    // promoted. O_NOFOLLOW refuses a link that stands in the draft's place.
    fill(Descriptor(draft, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW));
    PromoteFile(draft, file);
  } catch (const std::exception&) {
    // The turn is still held here, so this cannot remove another writer's draft. The error code
    // keeps a failed removal from hiding the first failure.
    std::error_code ignored;
    fs::remove(draft, ignored);
    throw;
  }
}

bool ResolvesInside(const Path& root, const Path& path) {
  std::error_code rootError, pathError;
  // Resolves links in the part of the path that exists; the rest may be yet to be created.
  const Path realRoot = fs::weakly_canonical(fs::absolute(root / "", rootError), rootError);
  const Path realPath = fs::weakly_canonical(fs::absolute(path, pathError), pathError);
  if (rootError || pathError) return false;
  const Path relative = realPath.lexically_relative(realRoot);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

// FileError is no std::system_error, hence two casts. Any other exception leaves the reason at
// zero, which matches none of the conditions.
bool IsForWantOfSpace(const std::exception& failure) {
  std::error_code reason;
  if (const auto* file = dynamic_cast<const FileError*>(&failure)) reason = file->reason;
  if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) reason = system->code();
  return reason == std::errc::no_space_on_device || reason == std::errc::file_too_large ||
         reason == std::error_condition(EDQUOT, std::generic_category());
}

std::optional<Path> TryJoinInside(const Path& root, std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  std::string forward(name);
  std::ranges::replace(forward, '\\', '/');
  const Path relative(forward);
  if (relative.is_absolute()) return std::nullopt;

  Path joined = root;
  bool hasStep = false;
  for (const Path& step : relative) {
    if (step == "..") return std::nullopt;
    // Empty steps come from a trailing slash. "./a/" thus joins as "a", while "." alone has no
    // step and is refused.
    if (step.empty() || step == ".") continue;
    joined /= step;
    hasStep = true;
  }
  if (!hasStep || !ResolvesInside(root, joined)) return std::nullopt;
  return joined;
}

Path JoinInside(const Path& root, std::string_view name) {
  if (auto joined = TryJoinInside(root, name)) return *joined;
  throw Error("the name \"{}\" does not stay inside {}", name, root.string());
}

void ReplaceFile(const Path& file, std::string_view bytes) {
  WriteBesideThenPromote(file, [&](const Descriptor& draft) { draft.Write(bytes); });
}

void ReplaceFileInPieces(const Path& file, const std::function<void(const ByteSink&)>& produce) {
  WriteBesideThenPromote(file, [&](const Descriptor& draft) { produce(std::bind_front(&Descriptor::Write, &draft)); });
}

void ReplaceFileWithCopy(const Path& file, const Path& source) {
  // The source is opened and checked before any draft is made. O_NONBLOCK keeps the opening of a
  // pipe from waiting for a writer, so that RegularSize can refuse it.
  const Descriptor original(source, O_RDONLY | O_NONBLOCK);
  original.RegularSize();
  WriteBesideThenPromote(
      file, [&](const Descriptor& draft) { original.ReadAll([&](std::string_view bytes) { draft.Write(bytes); }); });
}

void RemoveDraftOf(const Path& file) {
  std::error_code ignored;
  fs::remove(DraftOf(file), ignored);
}

void PromoteFile(const Path& staged, const Path& file) {
  // The order matters: the content must be on disk before the name points to it, and the folder is
  // synced last so that the rename itself lasts.
  Descriptor(staged, O_RDONLY).Sync();
  fs::create_directories(FolderOf(file));
  fs::rename(staged, file);
  Descriptor(FolderOf(file), O_RDONLY | O_DIRECTORY).Sync();
}

std::string ReadFile(const Path& file) {
  const Descriptor descriptor(file, O_RDONLY | O_NONBLOCK);
  std::string content;
  // The size is only a hint for the memory; reading goes on to the actual end.
  content.reserve(descriptor.RegularSize());
  descriptor.ReadAll([&](std::string_view bytes) { content += bytes; });
  return content;
}

void ReadFileInPieces(const Path& file, const ByteSink& take) {
  const Descriptor descriptor(file, O_RDONLY | O_NONBLOCK);
  descriptor.RegularSize();
  descriptor.ReadAll(take);
}

std::optional<std::string> TryReadFile(const Path& file) {
  try {
    return ReadFile(file);
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace kiln
