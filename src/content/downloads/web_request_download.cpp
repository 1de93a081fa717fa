#include "content/downloads/web_request_download.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "content/downloads/content_url.h"
#include "kiln/net/transfer.h"
#include "kiln/net/url.h"
#include "kiln/system/calendar.h"
#include "kiln/system/main_thread.h"
#include "kiln/system/text.h"
#include "kiln/system/worker.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;
using Code = WebRequestDownload::ErrorCodeEnum;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kTrailerSize = WebRequestDownload::FILE_LAST_MODIFIED_SIZE;

/// From 0001-01-01 to 1970-01-01, in seconds; a tick is 100 ns.
constexpr int64_t kEpochSeconds = 62'135'596'800;
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kLargestSeconds = 253'402'300'799 - kEpochSeconds;  // 9999-12-31 23:59:59
constexpr double kTimeoutSeconds = WebRequestDownload::TIMEOUT_TIME / 1000.0;
constexpr auto kThrottlePause = std::chrono::milliseconds(100);
constexpr auto kThrottleSlice = std::chrono::milliseconds(10);
constexpr auto kLongestAbortWait = std::chrono::seconds(5);
constexpr double kBytesPerKilobyte = 1024;

constexpr int kOk = 200;
constexpr int kPartial = 206;
constexpr int kNotModified = 304;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;
constexpr int kRangeNotSatisfiable = 416;

/// The partial files that some transfer is writing, each with the moment its transfer lets go of it. A new transfer
/// of the same file waits for that, so that no two ever write one file.
struct FilesInUse {
  std::map<std::string, std::shared_future<void>> files;
};

bool IsReady(const std::shared_future<void>& future) {
  return !future.valid() || future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

/// How the partial file is left when a transfer ends. Untouched keeps what an earlier transfer left, trailer and all,
/// for a failure that says nothing against those bytes.
enum class Leave { kDeleted, kUntouched, kResumable, kPromoted };

/// The partial file of one transfer: body bytes, and after a failure that followed an answer, the trailer.
class PartialFile {
 public:
  explicit PartialFile(std::string path) : path_(std::move(path)) {}
  PartialFile(const PartialFile&) = delete;
  ~PartialFile() { Close(); }

  /// Opens what an earlier transfer left, or a new file. Gives the server's time of the kept bytes, if any.
  std::optional<int64_t> Open(int utcOffset) {
    try {
      return OpenOld(utcOffset);
    } catch (const std::exception& failure) {
      LogError("WebRequestDownload - OpenFile:{}\n{}\n", failure.what(), path_);
      Delete();
    }
    try {
      OpenNew();
    } catch (const std::exception& failure) {
      LogError("WebRequestDownload - OpenFile:{}\n{}\n", failure.what(), path_);
      Close();
    }
    return std::nullopt;
  }

  bool IsOpen() const { return file_ != nullptr; }
  int64_t Kept() const { return kept_; }

  /// Drops the kept bytes: the body that follows is the whole file.
  void Restart() {
    kept_ = 0;
    isCutPending_ = true;
  }

  /// From now on each write leaves the server's time of the file after the bytes, where the next bytes go, so that a
  /// kill at any moment leaves the file resumable.
  void KeepTrailer(int64_t utcSeconds, int utcOffset) { trailer_ = TrailerOf(utcSeconds, utcOffset); }

  /// The first write cuts the file to the kept bytes, so that until a byte of body arrives the file stays as an earlier
  /// transfer left it, trailer and all, and a kill before then leaves it resumable.
  void Write(std::string_view piece) {
    if (trailer_.empty()) return WriteAtEnd(piece);
    // One write for both, so that a torn one leaves no digits at the end but by chance; and then a stale time would
    // only have the server send the whole file, since the rest is asked for If-Range.
    pending_.assign(piece).append(trailer_);
    WriteAtEnd(pending_);
    Require(fseeko(file_, -kTrailerSize, SEEK_CUR) == 0, "seek in");
  }

  /// Leaves only the body, before the file takes its own name; of an empty body, nothing that was kept.
  void DropTrailer() {
    CutToKept();
    if (!trailer_.empty()) Require(ftruncate(fileno(file_), ftello(file_)) == 0, "cut");
  }

  /// Whether the file held nothing when this transfer opened it and still does, and so keeps nothing worth its place.
  /// It goes by what this transfer did, not by the file as it is now, which someone else may be writing.
  bool IsEmpty() const { return openedSize_ == 0 && !isWritten_; }

  /// The server's time as 32 digits of ticks of local time, where the next byte of body would have gone.
  void AppendTrailer(int64_t utcSeconds, int utcOffset) { WriteAtEnd(TrailerOf(utcSeconds, utcOffset)); }

  void Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }

  void Delete() {
    Close();
    std::error_code ignored;
    fs::remove(path_, ignored);
  }

  const std::string& Path() const { return path_; }

 private:
  std::optional<int64_t> OpenOld(int utcOffset) {
    fs::create_directories(fs::path(path_).parent_path());
    if (!fs::exists(path_)) {
      LogInfo("WebRequestDownload - OpenFile - create new file\n{}", path_);
      OpenNew();
      return std::nullopt;
    }
    LogInfo("WebRequestDownload - OpenFile - read old file\n{}", path_);
    file_ = std::fopen(path_.c_str(), "r+b");
    Require(file_ != nullptr, "open");
    const auto size = openedSize_ = static_cast<int64_t>(fs::file_size(path_));
    const std::optional<int64_t> time = size > kTrailerSize ? ReadTrailer(size, utcOffset) : std::nullopt;
    kept_ = time ? size - kTrailerSize : 0;
    isCutPending_ = true;
    return time;
  }

  void OpenNew() {
    fs::create_directories(fs::path(path_).parent_path());
    file_ = std::fopen(path_.c_str(), "w+b");
    Require(file_ != nullptr, "create");
    openedSize_ = 0;
    kept_ = 0;
    isCutPending_ = false;
  }

  std::optional<int64_t> ReadTrailer(int64_t size, int utcOffset) {
    char digits[kTrailerSize];
    Require(fseeko(file_, size - kTrailerSize, SEEK_SET) == 0 &&
                std::fread(digits, 1, kTrailerSize, file_) == static_cast<size_t>(kTrailerSize),
            "read");
    const std::string_view text(digits, kTrailerSize);
    if (text.find_first_not_of("0123456789") != text.npos) {
      LogInfo("WebRequestDownload - ReadLastModified: no trailer in {}", path_);
      return std::nullopt;
    }
    // Leading zeros leave at most 19 digits that matter; more would not fit a tick count.
    const std::string_view significant = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    const std::optional<int64_t> ticks = significant.size() > 18 ? std::nullopt : ParseInteger(significant);
    const std::optional<int64_t> seconds =
        ticks ? std::optional(*ticks / kTicksPerSecond - kEpochSeconds - utcOffset) : std::nullopt;
    if (!seconds || *seconds < -kEpochSeconds || *seconds > kLargestSeconds) {
      LogInfo("WebRequestDownload - ReadLastModified: a time out of range in {}", path_);
      return std::nullopt;
    }
    return seconds;
  }

  static std::string TrailerOf(int64_t utcSeconds, int utcOffset) {
    const int64_t ticks = (utcSeconds + utcOffset + kEpochSeconds) * kTicksPerSecond;
    return fmt::format("{:0>32}", ticks);
  }

  void CutToKept() {
    Require(file_ != nullptr, "write to");
    if (!isCutPending_) return;
    isWritten_ = true;
    Require(ftruncate(fileno(file_), kept_) == 0 && fseeko(file_, kept_, SEEK_SET) == 0, "cut");
    isCutPending_ = false;
  }

  void WriteAtEnd(std::string_view bytes) {
    CutToKept();
    isWritten_ = true;
    Require(std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() && std::fflush(file_) == 0, "write to");
  }

  static std::optional<int64_t> ParseInteger(std::string_view digits) {
    int64_t value = 0;
    for (const char digit : digits) value = value * 10 + (digit - '0');
    return value;
  }

  void Require(bool done, std::string_view what) const {
    if (!done) throw Error("cannot {} {}: {}", std::string(what), path_, std::strerror(errno));
  }

  std::string path_;
  std::FILE* file_ = nullptr;
  int64_t openedSize_ = 0;
  int64_t kept_ = 0;
  bool isCutPending_ = false;
  std::string trailer_;
  std::string pending_;
  bool isWritten_ = false;
};

/// The process's transfers to each server, of which at most the limit are open at once; the others wait their turn
/// in the order in which they asked.
class ServerSlots {
 public:
  static ServerSlots& Instance() {
    static ServerSlots slots;
    return slots;
  }

  void SetLimit(int limit) {
    const std::lock_guard lock(mutex_);
    limit_ = std::max(limit, 1);
    changed_.notify_all();
  }

  /// False when `isStopped` turned true first.
  bool Acquire(const std::string& server, const std::function<bool()>& isStopped) {
    std::unique_lock lock(mutex_);
    const uint64_t ticket = next_[server]++;
    while (serving_[server] != ticket || open_[server] >= limit_) {
      if (isStopped()) {
        // Those behind it must not wait for it.
        abandoned_[server].insert(ticket);
        SkipAbandoned(server);
        changed_.notify_all();
        return false;
      }
      changed_.wait_for(lock, kSlotPoll);
    }
    ++serving_[server];
    SkipAbandoned(server);
    ++open_[server];
    changed_.notify_all();
    return true;
  }

  void Release(const std::string& server) {
    const std::lock_guard lock(mutex_);
    --open_[server];
    changed_.notify_all();
  }

 private:
  static constexpr auto kSlotPoll = std::chrono::milliseconds(20);

  void SkipAbandoned(const std::string& server) {
    std::set<uint64_t>& abandoned = abandoned_[server];
    while (abandoned.erase(serving_[server])) ++serving_[server];
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int limit_ = 1;
  std::map<std::string, uint64_t> next_, serving_;
  std::map<std::string, int> open_;
  std::map<std::string, std::set<uint64_t>> abandoned_;
};

/// A turn to talk to a server, given back when it goes.
class HeldSlot {
 public:
  explicit HeldSlot(std::string server) : server_(std::move(server)) {}
  HeldSlot(const HeldSlot&) = delete;
  ~HeldSlot() { ServerSlots::Instance().Release(server_); }

 private:
  std::string server_;
};

/// Scheme, host and port, in lower case.
std::string ServerOf(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t path = scheme == url.npos ? url.npos : url.find('/', scheme + 3);
  return ToLower(url.substr(0, path));
}

}  // namespace

/// One start's transfer, shared by the main thread and the transfer's thread.
struct WebRequestDownload::Job {
  // Fixed before the thread starts.
  std::string requestUrl;
  std::string localName;
  std::optional<std::string> target;
  int64_t speedLimit = 0;
  int utcOffset = 0;
  bool isCode = false;
  bool allowPlain = false;
  std::shared_future<void> previous;
  std::promise<void> released;
  std::shared_future<void> isReleased = released.get_future().share();

  std::stop_source stop{std::nostopstate};
  std::atomic<bool> isAborted = false;
  std::atomic<bool> isCancelled = false;
  std::atomic<int64_t> completed = 0;
  std::atomic<int64_t> total = -1;
  std::atomic<int64_t> kept = 0;
  std::atomic<float> speed = 0;
  std::atomic<int64_t> pendingBytes = 0;
  std::atomic<bool> isProgressPosted = false;

  // Main thread only.
  bool hasEnded = false;
};

namespace {

/// The transfer itself, on its own thread. It leaves the partial file as the outcome says and gives the outcome.
class Fetch {
 public:
  using Job = WebRequestDownload::Job;

  Fetch(Job& job, std::stop_token stop, std::function<void()> onProgress)
      : job_(job), stop_(std::move(stop)), onProgress_(std::move(onProgress)) {}

  Code Run() {
    if (job_.previous.valid()) job_.previous.wait();
    if (!job_.target) {
      LogError("WebRequestDownload - \"{}\" download failed!\nMessage:no file to write to", job_.localName);
      return Code::DownloadError;
    }
    if (job_.isCode && !ContentUrl::IsTrusted(job_.requestUrl, job_.allowPlain)) {
      LogError("WebRequestDownload - \"{}\" download failed!\nMessage:refused to fetch code from {}", job_.localName,
               job_.requestUrl);
      return Code::NoResponse;
    }
    const std::string server = ServerOf(job_.requestUrl);
    if (!ServerSlots::Instance().Acquire(server, [this] { return IsStopped(); })) {
      return StoppedCode();
    }
    const HeldSlot held{server};
    PartialFile file(*job_.target + WebRequestDownload::TEMP_EXTENSION_NAME);
    const std::optional<int64_t> keptTime = file.Open(job_.utcOffset);
    job_.kept = file.Kept();
    auto [code, leave] = Exchange(file, keptTime);
    Finish(file, code, leave);
    return code;
  }

 private:
  struct Ending {
    Code code;
    Leave leave;
  };

  /// The conditional request, and after a 304 the request for the rest, unless the transfer was stopped meanwhile:
  /// a cancel or an abort while the first answer was awaited leaves the kept bytes as they were.
  Ending Exchange(PartialFile& file, std::optional<int64_t> keptTime) {
    Ending ending = Request(file, keptTime.value_or(-kEpochSeconds), std::nullopt);
    if (status_ != kNotModified || isAttached_) return ending;
    if (IsStopped()) return {StoppedCode(), Leave::kUntouched};
    return Request(file, keptTime, file.Kept());
  }

  /// The first request asks whether the file changed since `time`; the second asks for the rest, unless it changed.
  Ending Request(PartialFile& file, std::optional<int64_t> time, std::optional<int64_t> range) {
    HttpRequest request{.url = job_.requestUrl, .stallTimeout = kTimeoutSeconds, .rangeStart = range};
    request.headers = {{"Accept-Encoding", "identity"}, {"Connection", "close"}};
    if (time) request.headers[range ? "If-Range" : "If-Modified-Since"] = FormatHttpDate(*time);
    if (job_.isCode) {
      request.mayRedirectTo = [allowPlain = job_.allowPlain](const std::string& to) {
        return ContentUrl::IsTrusted(to, allowPlain);
      };
    }
    begin_ = SteadyClock::now();
    status_ = 0;
    const TransferReceiver receiver{
        .onResponse = [&](const HttpResponse& response) { return Answer(file, response, range); },
        .onBody = [&](std::string_view piece) { return Take(file, piece); },
    };
    TransferResult result;
    try {
      result = Transfer(request, receiver, stop_);
    } catch (const std::exception& failure) {
      LogError("WebRequestDownload - \"{}\" download failed!\nMessage:{}", job_.localName, failure.what());
      return {Code::DownloadError, Leave::kResumable};
    }
    return Conclude(file, result, range.has_value());
  }

  bool Answer(PartialFile& file, const HttpResponse& response, std::optional<int64_t> range) {
    status_ = response.status;
    // A cancel ends the transfer at its first piece of body, so that what it has kept stays resumable.
    if (job_.isAborted || stop_.stop_requested()) return false;
    if (status_ == kOk) {
      file.Restart();
      job_.kept = 0;
      job_.total = response.contentLength;
    } else if (status_ == kPartial && range && StartOfRange(response) == *range) {
      job_.total = response.contentLength < 0 ? -1 : *range + response.contentLength;
    } else {
      return false;
    }
    isAttached_ = true;
    if (const auto modified = response.Header("last-modified")) lastModified_ = ParseHttpDate(*modified);
    if (lastModified_) file.KeepTrailer(*lastModified_, job_.utcOffset);
    return true;
  }

  static std::optional<int64_t> StartOfRange(const HttpResponse& response) {
    const std::optional<std::string> range = response.Header("content-range");
    int64_t start = 0;
    if (!range || std::sscanf(range->c_str(), "bytes %ld-", &start) != 1) return std::nullopt;
    return start;
  }

  bool Take(PartialFile& file, std::string_view piece) {
    if (IsStopped()) return false;
    file.Write(piece);
    const int64_t completed = job_.completed += static_cast<int64_t>(piece.size());
    job_.speed = static_cast<float>(static_cast<double>(completed) / kBytesPerKilobyte / SecondsSinceBegin());
    job_.pendingBytes += static_cast<int64_t>(piece.size());
    if (!job_.isProgressPosted.exchange(true)) onProgress_();
    Throttle();
    return !IsStopped();
  }

  /// Pauses while the average speed is above the limit, a piece at a time.
  void Throttle() const {
    if (job_.speedLimit <= 0 || job_.speed <= static_cast<float>(job_.speedLimit)) return;
    for (auto slept = SteadyClock::duration(); slept < kThrottlePause && !IsStopped(); slept += kThrottleSlice) {
      std::this_thread::sleep_for(kThrottleSlice);
    }
  }

  double SecondsSinceBegin() const {
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - begin_).count();
    return std::max(seconds, 1e-6);
  }

  bool IsStopped() const { return job_.isAborted || job_.isCancelled || stop_.stop_requested(); }

  /// What a stopped transfer reports: an abort, or a destroyed download, outweighs a cancel.
  Code StoppedCode() const { return job_.isCancelled && !job_.isAborted ? Code::Cancel : Code::Abort; }

  Ending Conclude(PartialFile& file, const TransferResult& result, bool wasRanged) {
    using enum TransferOutcome;
    // A failure before the answer says nothing against the kept bytes.
    const Leave afterAnswer = isAttached_ ? Leave::kResumable : Leave::kUntouched;
    if (!isAttached_ && status_ != 0 && !job_.isAborted && !job_.isCancelled && !stop_.stop_requested()) {
      return RefusedStatus(wasRanged);
    }
    switch (result.outcome) {
      case kComplete:
        return Completed(file);
      case kCancelled:
        return {StoppedCode(), afterAnswer};
      case kTimedOut:
        // No answer in time, a body that stalled, or one slower than the process's rate floor.
        LogError("WebRequestDownload - \"{}\" download failed!\nMessage:{}", job_.localName, result.error);
        return {Code::TimeOut, afterAnswer};
      case kCutShort:
        LogError("WebRequestDownload - \"{}\" download failed!\nMessage:{}", job_.localName, result.error);
        return {Code::UnmatchedLength, afterAnswer};
      case kBadRequest:
        return {Code::NoResponse, Leave::kUntouched};
      case kFailed:
        LogError("WebRequestDownload - \"{}\" download failed!\nMessage:{}", job_.localName, result.error);
        return {Code::DownloadError, afterAnswer};
    }
    return {Code::DownloadError, afterAnswer};
  }

  /// A server that disagrees about the kept bytes (a 304 to the request for the rest, a part from another offset, a
  /// range it cannot satisfy) has them deleted; one that is only unwell or refuses leaves them for a later try.
  Ending RefusedStatus(bool wasRanged) const {
    switch (status_) {
      case kNotModified:
        return {wasRanged ? Code::Abort : Code::None, Leave::kDeleted};
      case kNotFound:
        return {Code::NotFound, Leave::kUntouched};
      case kForbidden:
        return {Code::Forbidden, Leave::kUntouched};
      case kPartial:
      case kRangeNotSatisfiable:
        return {Code::NoResponse, Leave::kDeleted};
      default:
        return {Code::NoResponse, Leave::kUntouched};
    }
  }

  Ending Completed(PartialFile& file) {
    if (!file.IsOpen()) return {Code::DownloadError, Leave::kDeleted};
    const int64_t written = job_.kept + job_.completed;
    if (job_.total < 0) job_.total = written;
    if (written != job_.total) return {Code::UnmatchedLength, Leave::kResumable};
    return {Code::None, Leave::kPromoted};
  }

  /// Leaves the partial file as the ending says; a file that cannot take its trailer is not resumable.
  void Finish(PartialFile& file, Code& code, Leave leave) {
    try {
      // Without the server's own time of the file, a later answer could not tell whether the kept bytes still belong
      // to it, and a resumed file could be a mixture of two.
      if (leave == Leave::kResumable && file.IsOpen() && lastModified_) {
        file.AppendTrailer(*lastModified_, job_.utcOffset);
        file.Close();
      } else if (leave == Leave::kPromoted) {
        file.DropTrailer();
        file.Close();
        PromoteFile(file.Path(), *job_.target);
      } else if (leave == Leave::kUntouched && !file.IsEmpty()) {
        file.Close();
      } else {
        file.Delete();
      }
    } catch (const std::exception& failure) {
      LogError("WebRequestDownload - \"{}\" download failed!\nMessage:{}", job_.localName, failure.what());
      file.Delete();
      if (code == Code::None) code = Code::DownloadError;
    }
  }

  Job& job_;
  std::stop_token stop_;
  std::function<void()> onProgress_;
  SteadyClock::time_point begin_ = SteadyClock::now();
  int status_ = 0;
  bool isAttached_ = false;
  std::optional<int64_t> lastModified_;
};

}  // namespace

void WebRequestDownload::SetConnectionLimit(int limit) { ServerSlots::Instance().SetLimit(limit); }

WebRequestDownload::WebRequestDownload(std::string url, bool isCode) : url_(std::move(url)), isCode_(isCode) {}

WebRequestDownload::~WebRequestDownload() {
  if (job_ && !job_->hasEnded) {
    job_->isAborted = true;
    job_->stop.request_stop();
  }
}

std::optional<std::string> WebRequestDownload::fullName() const {
  if (rootPath_.empty() || localName_.empty()) return std::nullopt;
  const std::optional<Path> joined = TryJoinInside(rootPath_, localName_);
  return joined ? std::optional(joined->string()) : std::nullopt;
}

int64_t WebRequestDownload::length() const { return job_ ? job_->total.load() : -1; }
int64_t WebRequestDownload::completedSize() const { return job_ ? job_->completed.load() : 0; }

float WebRequestDownload::progress() const {
  const int64_t total = length();
  if (!job_ || total <= 0) return 0;
  return static_cast<float>(static_cast<double>(job_->completed + job_->kept) / static_cast<double>(total));
}

void WebRequestDownload::Start(const std::string& root, const std::string& localFileName, int64_t, Notify notify,
                               OnError error, int64_t limit) {
  Abort();
  localName_ = localFileName;
  rootPath_ = root;
  speedLimit = limit;
  isDone_ = false;
  errorCode = ErrorCodeEnum::None;
  notify_ = std::move(notify);
  error_ = std::move(error);

  auto job = std::make_shared<Job>();
  job->requestUrl = url_ + localName_;
  job->localName = localName_;
  job->target = fullName();
  if (!job->target && !root.empty() && !localFileName.empty()) LogError("refused the file name \"{}\"", localName_);
  job->speedLimit = limit;
  job->utcOffset = Calendar::UtcOffset();
  job->isCode = isCode_;
  job->allowPlain = ContentUrl::AllowsPlainHttp();
  if (job->target) {
    auto& files = Service<FilesInUse>().files;
    std::erase_if(files, [](const auto& entry) { return IsReady(entry.second); });
    const std::string partial = *job->target + TEMP_EXTENSION_NAME;
    if (const auto found = files.find(partial); found != files.end()) job->previous = found->second;
    files[partial] = job->isReleased;
  }
  job_ = job;

  const std::weak_ptr<WebRequestDownload> self = weak_from_this();
  job->stop = StartWorker([job, self](std::stop_token stop) {
    const auto onProgress = [job, self] {
      PostToMainThread([job, self] {
        if (const auto download = self.lock()) download->DeliverProgress(job);
      });
    };
    Code code = Code::DownloadError;
    try {
      code = Fetch(*job, stop, onProgress).Run();
    } catch (...) {
      job->released.set_value();
      throw;
    }
    job->released.set_value();
    PostToMainThread([job, self, code] {
      if (const auto download = self.lock()) download->End(job, code);
    });
  });
}

Routine WebRequestDownload::StartYield(std::shared_ptr<WebRequestDownload> download, std::string root,
                                       std::string localFileName, int64_t fullLength, Notify notify, OnError error,
                                       int64_t speedLimit) {
  download->Start(root, localFileName, fullLength, std::move(notify), std::move(error), speedLimit);
  const auto wait = std::make_shared<WaitForWebRequestDownload>(download);
  co_await wait;
}

void WebRequestDownload::Cancel() {
  if (job_ && !job_->hasEnded && !job_->isCancelled) {
    job_->isCancelled = true;
  } else {
    isDone_ = true;
  }
}

void WebRequestDownload::Abort() {
  if (!job_ || job_->hasEnded) return;
  const std::shared_ptr<Job> job = job_;
  job->isAborted = true;
  job->stop.request_stop();
  // The partial file is left as it should be before anyone may look at it.
  if (job->isReleased.wait_for(kLongestAbortWait) != std::future_status::ready) {
    LogWarning("WebRequestDownload - {} is still letting go of its file", localName_);
  }
  End(job, ErrorCodeEnum::Abort);
}

void WebRequestDownload::DeliverProgress(const std::shared_ptr<Job>& job) {
  job->isProgressPosted = false;
  const int64_t bytes = job->pendingBytes.exchange(0);
  if (job != job_ || job->hasEnded || bytes == 0) return;
  const Notify notify = notify_;
  notify(shared_from_this(), bytes, job->speed, progress());
}

void WebRequestDownload::End(const std::shared_ptr<Job>& job, ErrorCodeEnum code) {
  if (job != job_ || job->hasEnded) return;
  if (code == ErrorCodeEnum::None) DeliverProgress(job);
  job->hasEnded = true;
  const std::shared_ptr<WebRequestDownload> self = shared_from_this();
  const Notify notify = notify_;
  const OnError error = error_;
  errorCode = code;
  isDone_ = true;
  if (code == ErrorCodeEnum::None) {
    notify(self, 0, 0, 1);
    return;
  }
  LogError("OnFailed: {}", NameOf(code));
  LogError("{}{}\n==>ERROR_CODE:{}", url_, localName_, NameOf(code));
  error(self);
}

void WebRequestDownload::Describe(Class<WebRequestDownload>& c) {
  c.Constructor([](std::string url) { return std::make_shared<WebRequestDownload>(std::move(url)); })
      .Names({"url"})
      .Constant("TIMEOUT_TIME", TIMEOUT_TIME)
      .Method("Start", &WebRequestDownload::Start)
      .Names({"root", "localFileName", "fullLength", "notify", "error", "speedLimit"})
      .Defaults(nullptr, nullptr, int64_t{0})
      .Method("StartYield",
              [](WebRequestDownload& self, std::string root, std::string name, int64_t fullLength, Notify notify,
                 OnError error, int64_t limit) {
                return StartYield(self.shared_from_this(), std::move(root), std::move(name), fullLength,
                                  std::move(notify), std::move(error), limit);
              })
      .Names({"root", "name", "fullLength", "notify", "error", "limit"})
      .Defaults(nullptr, nullptr, int64_t{0})
      .Method("Cancel", &WebRequestDownload::Cancel)
      .Method("Abort", &WebRequestDownload::Abort)
      .Field("errorCode", &WebRequestDownload::errorCode)
      .Field("speedLimit", &WebRequestDownload::speedLimit)
      .Property("isDone", &WebRequestDownload::isDone)
      .Property("localName", &WebRequestDownload::localName)
      .Property("rootPath", &WebRequestDownload::rootPath)
      .Property("url", &WebRequestDownload::url)
      .Property("fullName", &WebRequestDownload::fullName)
      .Property("length", &WebRequestDownload::length)
      .Property("totalSize", &WebRequestDownload::totalSize)
      .Property("completedSize", &WebRequestDownload::completedSize)
      .Property("progress", &WebRequestDownload::progress);
}

void WaitForWebRequestDownload::Describe(Class<WaitForWebRequestDownload>& c) {
  c.Base<Operation>().Property("keepWaiting", &WaitForWebRequestDownload::keepWaiting);
}

KILN_ENUM_AS("ErrorCodeEnum", WebRequestDownload::ErrorCodeEnum, None, Cancel, NoResponse, DownloadError, TimeOut,
             Abort, NotFound, Forbidden, SpaceNotEnough, UnmatchedLength);
KILN_CLASS(WebRequestDownload);
KILN_CLASS(WaitForWebRequestDownload);

}  // namespace plumwick
