/*
 * Carries out one request on the calling thread, from a local file or through libcurl, and hands
 * the reply to the receiver piece by piece. Transfer builds an Errand that its redirect hops
 * share, and each hop is a fresh Exchange, which drives libcurl in a loop so that stop requests,
 * time limits and the rate floor are checked between steps. Failures found here are thrown as an
 * Ending, which Transfer turns into the result, while a receiver's own exception passes on to the
 * caller. The rate floor is shared between threads under a mutex.
 */
#include "kiln/net/transfer.h"

#include <curl/curl.h>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "kiln/net/url.h"
#include "kiln/system/error.h"
#include "kiln/system/text.h"

namespace kiln {
namespace {

using Clock = std::chrono::steady_clock;
using enum TransferOutcome;

constexpr int kOk = 200;
constexpr int kNotFound = 404;
constexpr int kPollMilliseconds = 50;

/// Ends a transfer from wherever it has got to.
struct Ending {
  TransferOutcome outcome;
  std::string error;
};

Ending Cancellation() { return {kCancelled, "Request aborted"}; }

double SecondsSince(Clock::time_point then) { return std::chrono::duration<double>(Clock::now() - then).count(); }

// The explicit length 3 keeps the zero character in the set, where a plain literal would end
// before it.
bool BreaksLine(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos; }

TransferOutcome OutcomeOf(CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
      return kBadRequest;
    case CURLE_OPERATION_TIMEDOUT:
      return kTimedOut;
    case CURLE_PARTIAL_FILE:
      return kCutShort;
    default:
      return kFailed;
  }
}

bool IsWebUrl(std::string_view url) {
  const std::string lower = ToLower(url);
  return lower.starts_with("http://") || lower.starts_with("https://");
}

/// Callers append file names to a base address as they are, spaces and all.
std::string Sendable(const std::string& url) {
  if (BreaksLine(url) || !IsWebUrl(url)) throw Ending{kBadRequest, fmt::format("Malformed URL \"{}\"", url)};
  // "%" is among the kept characters, so escapes that are already there are not encoded twice: "a
  // b%20c" becomes "a%20b%20c".
  return PercentEncode(url, "%:/?#[]@!$&'()*+,;=");
}

std::string OriginOf(const std::string& url) { return ToLower(url.substr(0, url.find('/', url.find("://") + 3))); }

/// What the requests of one transfer have in common.
struct Errand {
  void Announce() const {
    if (receiver.onResponse && !receiver.onResponse(response)) throw Cancellation();
  }

  void Deliver(std::string_view piece) const {
    // For a file this is the only check of the stop token, so a stop takes effect at the next
    // piece.
    if (stop.stop_requested() || (receiver.onBody && !receiver.onBody(piece))) throw Cancellation();
  }

  // A copy, because Redirect edits it. The receiver and the response are references into the call
  // of Transfer, which outlives the errand.
  HttpRequest request;
  const TransferReceiver& receiver;
  std::stop_token stop;
  HttpResponse& response;
  Clock::time_point start = Clock::now();
};

/// Whether a transfer keeps above the rate floor: the bytes that arrived over the whole of the floor's window, counted
/// from samples a second apart. A server that sends a burst now and then and nothing between keeps a rate measured over
/// a few seconds above the floor, but not this one.
class RateWatch {
 public:
  explicit RateWatch(RateFloor floor) : floor_(floor) {}

  void Count(size_t bytes) { total_ += static_cast<int64_t>(bytes); }

  bool IsTooSlow() {
    if (floor_.bytesPerSecond <= 0 || floor_.seconds <= 0) return false;
    const Clock::time_point now = Clock::now();
    // With 1024 bytes for 30 seconds, the first call stores a sample at 0 s and others follow a
    // second apart. At 30 s the front is still that first one, and fewer than 30720 bytes since
    // then is too slow. At 31 s the front moves on to the sample of 1 s.
    if (samples_.empty() || now - samples_.back().at >= std::chrono::seconds(1)) samples_.push_back({now, total_});
    const auto window = std::chrono::seconds(floor_.seconds);
    // The front is the latest sample at least a window old, once there is one.
    while (samples_.size() > 1 && now - samples_[1].at >= window) samples_.pop_front();
    if (now - samples_.front().at < window) return false;
    return total_ - samples_.front().total < floor_.bytesPerSecond * floor_.seconds;
  }

  std::string Reason() const {
    return fmt::format("Operation too slow. Less than {} bytes/sec transferred the last {} seconds",
                       floor_.bytesPerSecond, floor_.seconds);
  }

 private:
  struct Sample {
    Clock::time_point at;
    int64_t total;
  };

  RateFloor floor_;
  int64_t total_ = 0;
  std::deque<Sample> samples_;
};

/// One request and its reply.
class Exchange {
 public:
  explicit Exchange(Errand& errand) : errand_(errand) {
    if (!multi_ || !easy_) throw Ending{kFailed, "Out of memory"};
    const HttpRequest& request = errand.request;
    // Clears what the previous hop left, or its headers would mix with those of this reply.
    errand.response = {};
    Set(CURLOPT_URL, Sendable(request.url).c_str());
    Set(CURLOPT_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_USERAGENT, "Kiln");
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    Set(CURLOPT_ERRORBUFFER, error_);
    Set(CURLOPT_HEADERFUNCTION, &Receive<&Exchange::TakeHeader>);
    Set(CURLOPT_HEADERDATA, this);
    Set(CURLOPT_WRITEFUNCTION, &Receive<&Exchange::TakeBody>);
    Set(CURLOPT_WRITEDATA, this);
    if (request.body) {
      // libcurl does not copy the body, which stays in the errand until this exchange has ended.
      // The explicit size lets it hold zero bytes, and an empty body still makes a POST.
      Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
      Set(CURLOPT_POSTFIELDS, request.body->data());
    }
    if (request.rangeStart) Set(CURLOPT_RANGE, fmt::format("{}-", *request.rangeStart).c_str());
    if (!request.extraCaFile.empty()) Set(CURLOPT_CAINFO, request.extraCaFile.c_str());  // the system's folder stays
    SetHeaders(request.headers);
    // This comes last because a constructor that throws runs no destructor, so nothing would take
    // the handle out again.
    curl_multi_add_handle(multi_.get(), easy_.get());
  }
  Exchange(const Exchange&) = delete;
  ~Exchange() { curl_multi_remove_handle(multi_.get(), easy_.get()); }

  /// Gives where the reply redirects to, if it does.
  std::optional<std::string> Run() {
    const CURLcode code = Drive();
    // Checked before the code, since libcurl knows a receiver's exception only as a failed write.
    if (thrown_) std::rethrow_exception(thrown_);
    if (code != CURLE_OK) throw Ending{OutcomeOf(code), *error_ ? error_ : curl_easy_strerror(code)};
    if (!hasHead_) throw Ending{kFailed, "The reply ended inside its head"};
    if (!IsRedirect()) return std::nullopt;
    const char* target = nullptr;
    // libcurl gives the address in absolute form, without following it. The text belongs to the
    // handle, so it is copied out before the exchange ends.
    curl_easy_getinfo(easy_.get(), CURLINFO_REDIRECT_URL, &target);
    return target ? target : "";
  }

 private:
  template <class T>
  void Set(CURLoption option, T value) {
    curl_easy_setopt(easy_.get(), option, value);
  }

  void SetHeaders(const HttpHeaders& headers) {
    const auto add = [&](const std::string& line) {
      headers_.reset(curl_slist_append(headers_.release(), line.c_str()));
    };
    for (const auto& [name, value] : headers) {
      if (name.empty() || Contains(name, ":") || BreaksLine(name) || BreaksLine(value)) {
        throw Ending{kBadRequest, fmt::format("Malformed header \"{}\"", name)};
      }
      // libcurl leaves out a header written as "Name:", but sends "Name;" as a header with an
      // empty value.
      add(value.empty() ? name + ";" : name + ": " + value);
    }
    // Takes away the "Expect: 100-continue" that libcurl may add to a larger POST, which would
    // hold the body back until the server answers.
    add("Expect:");
    Set(CURLOPT_HTTPHEADER, headers_.get());
  }

  CURLcode Drive() {
    const HttpRequest& request = errand_.request;
    // Runs on the thread that requests the stop and cuts the poll below short. Its destructor
    // waits for a call in progress, so the handle is never woken after this method has ended.
    const std::stop_callback wake(errand_.stop, [&] { curl_multi_wakeup(multi_.get()); });
    while (!errand_.stop.stop_requested()) {
      int count = 0;
      if (const CURLMcode code = curl_multi_perform(multi_.get(), &count)) {
        throw Ending{kFailed, curl_multi_strerror(code)};
      }
      // There is only one transfer in the multi handle, so the first message is its end. It is
      // read before the limits are checked, so a reply that has just finished counts even if it is
      // late.
      if (const CURLMsg* done = curl_multi_info_read(multi_.get(), &count)) return done->data.result;
      // The timeout runs from the start of the errand, over all redirects, while the stall time
      // starts afresh with each exchange.
      if ((request.timeout > 0 && SecondsSince(errand_.start) > request.timeout) ||
          (request.stallTimeout > 0 && SecondsSince(lastProgress_) > request.stallTimeout)) {
        throw Ending{kTimedOut, "Request timed out"};
      }
      if (rate_.IsTooSlow()) throw Ending{kTimedOut, rate_.Reason()};
      // The wait is bounded so that the limits above are checked even when the server sends
      // nothing.
      curl_multi_poll(multi_.get(), nullptr, 0, kPollMilliseconds, nullptr);
    }
    throw Cancellation();
  }

  /// No exception may pass through the library's frames.
  template <void (Exchange::*kTake)(std::string_view)>
  static size_t Receive(char* bytes, size_t, size_t size, void* exchange) {
    Exchange& self = *static_cast<Exchange*>(exchange);
    try {
      (self.*kTake)({bytes, size});
      // Taken after the receiver has returned, so that its own time is no stall. Header lines
      // inside the head do not renew it, so a server cannot stretch the wait by sending them
      // slowly.
      if (self.hasHead_) self.lastProgress_ = Clock::now();
      return size;
    } catch (...) {
      // Kept for Run to throw again once libcurl has returned. The error code makes libcurl end
      // the transfer.
      self.thrown_ = std::current_exception();
      return CURL_WRITEFUNC_ERROR;
    }
  }

  void TakeHeader(std::string_view line) {
    if (hasHead_) return;  // a trailer
    if (Trim(line).empty()) return EndHead();
    const size_t colon = line.find(':');
    if (colon == line.npos || line.starts_with("HTTP/")) return;
    // A repeated header is joined to the earlier one: "a" and then "b" gives "a, b".
    std::string& value = errand_.response.headers[ToLower(line.substr(0, colon))];
    value.append(value.empty() ? "" : ", ").append(Trim(line.substr(colon + 1)));
  }

  void EndHead() {
    HttpResponse& response = errand_.response;
    long status = 0;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < kOk) return response.headers.clear();  // the real head follows

    curl_off_t length = -1;
    curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    response.status = static_cast<int>(status);
    response.contentLength = length;
    hasHead_ = true;
    // The head and body of a redirect are kept from the receiver, so onResponse is called for the
    // last reply alone.
    if (!IsRedirect()) errand_.Announce();
  }

  void TakeBody(std::string_view piece) {
    rate_.Count(piece.size());
    if (!IsRedirect()) errand_.Deliver(piece);
  }

  // A status such as 304, or a redirect without a Location, counts as a final reply. Before the
  // head is complete the status is 0, which gives false.
  bool IsRedirect() const {
    const int status = errand_.response.status;
    return ((status >= 301 && status <= 303) || status == 307 || status == 308) && errand_.response.Header("location");
  }

  Errand& errand_;
  char error_[CURL_ERROR_SIZE] = {};
  // Members are destroyed in reverse order, so the easy handle goes before the header list and the
  // error buffer, which it only points to.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers_{nullptr, curl_slist_free_all};
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi_{curl_multi_init(), curl_multi_cleanup};
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_{curl_easy_init(), curl_easy_cleanup};
  std::exception_ptr thrown_;
  Clock::time_point lastProgress_ = Clock::now();
  RateWatch rate_{GetRateFloor()};
  bool hasHead_ = false;
};

/// As browsers do: only 307 and 308 repeat a POST, and credentials stay with the server that they were meant for.
void Redirect(HttpRequest& request, int status, const std::string& target) {
  // A limit of 2 lets two redirects pass, and the third finds 0 and fails.
  if (request.redirectLimit-- <= 0) throw Ending{kFailed, "Redirect limit exceeded"};
  if (!IsWebUrl(target) || (request.mayRedirectTo && !request.mayRedirectTo(target))) {
    throw Ending{kFailed, fmt::format("Refused a redirect to \"{}\"", target)};
  }
  if (status < 307) request.body.reset();
  // Compared before the URL is replaced. Headers dropped here stay dropped, even if a later
  // redirect leads back to the first server.
  if (OriginOf(target) != OriginOf(request.url)) {
    std::erase_if(request.headers, [](const auto& header) {
      return ToLower(header.first) == "authorization" || ToLower(header.first) == "cookie";
    });
  }
  request.url = target;
}

// The temporary Exchange is gone before Redirect runs, so the body and the URL can change without
// libcurl still reading them.
void FetchFromServer(Errand& errand) {
  [[maybe_unused]] static const CURLcode kStarted = curl_global_init(CURL_GLOBAL_DEFAULT);
  while (const auto target = Exchange(errand).Run()) Redirect(errand.request, errand.response.status, *target);
}

// A file whose size cannot be read is a complete reply with status 404, not a failure. Nothing of
// the request is used here, so its time limits and range have no effect.
void FetchFromFile(Errand& errand, const Path& file) {
  std::error_code missing;
  const auto size = static_cast<int64_t>(std::filesystem::file_size(file, missing));
  errand.response = {.status = missing ? kNotFound : kOk, .contentLength = missing ? 0 : size};
  errand.Announce();
  if (missing) return;

  // Stays true when the receiver throws, which tells its Error, to be passed on, from one of the
  // reading itself, which becomes an Ending.
  bool isReceiving = false;
  try {
    ReadFileInPieces(file, [&](std::string_view piece) {
      isReceiving = true;
      errand.Deliver(piece);
      isReceiving = false;
    });
  } catch (const Error& failure) {
    if (isReceiving) throw;
    throw Ending{kFailed, failure.what()};
  }
}

struct SharedRateFloor {
  std::mutex mutex;
  RateFloor floor;
};

SharedRateFloor& TheRateFloor() {
  static SharedRateFloor shared;
  return shared;
}

}  // namespace

void SetRateFloor(RateFloor floor) {
  SharedRateFloor& shared = TheRateFloor();
  const std::lock_guard lock(shared.mutex);
  shared.floor = floor;
}

RateFloor GetRateFloor() {
  SharedRateFloor& shared = TheRateFloor();
  const std::lock_guard lock(shared.mutex);
  return shared.floor;
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  const auto found = headers.find(ToLower(name));
  return found == headers.end() ? std::nullopt : std::optional(found->second);
}

TransferResult Transfer(const HttpRequest& request, const TransferReceiver& receiver, std::stop_token stop) {
  // Complete unless an Ending says otherwise. The response is filled in place, so a transfer that
  // fails midway still reports the status and headers it got.
  TransferResult result{.outcome = kComplete};
  Errand errand{request, receiver, std::move(stop), result.response};
  try {
    const std::optional<Path> file = FileOfUrl(request.url);
    file ? FetchFromFile(errand, *file) : FetchFromServer(errand);
  } catch (const Ending& ending) {
    result.outcome = ending.outcome;
    result.error = ending.error;
  }
  return result;
}

}  // namespace kiln
