#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "kiln/kiln.h"

namespace plumwick {

/// Fetches one file, url + name, into root/name, and survives a dropped connection, a kill and a full disk. The bytes
/// arrive in root/name.download, each piece followed by the server's time of the file as a 32-digit trailer (when the
/// server gave one), and the next start asks whether the file changed since then and, if not, fetches only the rest.
/// A partial file without a trailer starts over. A failure that says nothing against the kept bytes (no
/// connection, no answer in time, a cancel or an abort before the answer, a refusal such as 404, 403 or 500) leaves the
/// partial file as it was, trailer and all, and so does a kill before the first byte of body.
/// The file appears under its own name only when it is whole and of the length that the server announced.
///
/// The transfer runs on a thread of its own. Everything a caller sees changes on the main thread: `isDone`, the error
/// code, and the callbacks, which come in order, a little after the bytes. One object serves one file at a time and
/// may be started again for the next. Main thread only.
class WebRequestDownload : public std::enable_shared_from_this<WebRequestDownload> {
 public:
  enum class ErrorCodeEnum {
    None = 0,
    Cancel = 1,
    NoResponse = 2,  ///< The request could not be sent, or the status was not one that a download expects.
    DownloadError = 3,
    TimeOut =
        4,  ///< No answer or no piece of body within TIMEOUT_TIME, or slower than the rate floor (kiln::RateFloor).
    Abort = 5,
    NotFound = 6,
    Forbidden = 7,
    SpaceNotEnough = 8,  ///< Reserved.
    UnmatchedLength = 9,
  };

  /// (download, bytes since the last call, average speed of the request in KB/s, progress from 0 to 1). After the
  /// last bytes of a whole file it is called once more with 0, 0 and 1; never after a failure.
  using Notify = kiln::Callback<void(std::shared_ptr<WebRequestDownload>, int64_t, float, float)>;

  /// Once per failed transfer, after `errorCode` and `isDone` are set.
  using OnError = kiln::Callback<void(std::shared_ptr<WebRequestDownload>)>;

  /// Milliseconds to wait for an answer, and for each further piece of the body.
  static constexpr int TIMEOUT_TIME = 30000;
  static constexpr char TEMP_EXTENSION_NAME[] = ".download";
  static constexpr int FILE_LAST_MODIFIED_SIZE = 32;

  /// `url` is the folder the names are relative to, and ends in "/". With `isCode`, what it fetches is run, so it
  /// comes only from a trusted address (ContentUrl::IsTrusted), also after a redirect.
  explicit WebRequestDownload(std::string url, bool isCode = false);
  WebRequestDownload(const WebRequestDownload&) = delete;

  /// Stops a transfer under way, which still leaves its partial file resumable.
  ~WebRequestDownload();

  /// How many transfers of the whole process may be open to one server at once; 1 unless set. Those beyond it wait
  /// their turn, in order.
  static void SetConnectionLimit(int limit);

  /// Starts fetching url + localFileName and returns at once. A transfer under way is aborted first, with its error
  /// callback. `fullLength` is not consulted: the length is the server's. A speed limit of 0 or less is none.
  void Start(const std::string& root, const std::string& localFileName, int64_t fullLength, Notify notify,
             OnError error, int64_t speedLimit);

  /// Start, then waits until `isDone`.
  static kiln::Routine StartYield(std::shared_ptr<WebRequestDownload> download, std::string root,
                                  std::string localFileName, int64_t fullLength, Notify notify, OnError error,
                                  int64_t speedLimit);

  /// Ends the transfer with Cancel at its next piece of body. Without one under way it only sets `isDone`.
  void Cancel();

  /// Ends the transfer at once with Abort. Without one under way it does nothing. It may wait for the transfer's thread
  /// for a moment.
  void Abort();

  bool isDone() const { return isDone_; }
  const std::string& localName() const { return localName_; }
  const std::string& rootPath() const { return rootPath_; }
  const std::string& url() const { return url_; }

  /// root/localName, or nothing when either is empty.
  std::optional<std::string> fullName() const;

  /// The whole file's length as the server announced it; -1 before an answer and when it announced none.
  int64_t length() const;
  int64_t totalSize() const { return length(); }

  /// Body bytes written by this start, not counting those kept from earlier ones.
  int64_t completedSize() const;

  /// (completedSize + kept bytes) / length; 0 while that is unknown.
  float progress() const;

  ErrorCodeEnum errorCode = ErrorCodeEnum::None;
  int64_t speedLimit = 0;

  static void Describe(kiln::Class<WebRequestDownload>& c);

  /// One start's transfer, which the transfer's thread shares.
  struct Job;

 private:
  void End(const std::shared_ptr<Job>& job, ErrorCodeEnum code);
  void DeliverProgress(const std::shared_ptr<Job>& job);

  std::string url_;
  bool isCode_ = false;
  std::string localName_;
  std::string rootPath_;
  bool isDone_ = false;
  Notify notify_;
  OnError error_;
  std::shared_ptr<Job> job_;
};

/// What a routine awaits until a download is done.
class WaitForWebRequestDownload : public kiln::Operation {
 public:
  explicit WaitForWebRequestDownload(std::shared_ptr<WebRequestDownload> download) : download_(std::move(download)) {}

  bool IsDone() const override { return !download_ || download_->isDone(); }
  bool keepWaiting() const { return !IsDone(); }

  static void Describe(kiln::Class<WaitForWebRequestDownload>& c);

 private:
  std::shared_ptr<WebRequestDownload> download_;
};

}  // namespace plumwick
