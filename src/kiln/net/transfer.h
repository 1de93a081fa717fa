#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>

namespace kiln {

using HttpHeaders = std::map<std::string, std::string>;

/// What to ask for, over "http", "https" (always verified) or "file". Time-outs are seconds on the wall's clock, and 0
/// means none.
struct HttpRequest {
  std::string url;

  /// With a body it is a POST, else a GET.
  std::optional<std::string> body;
  HttpHeaders headers;

  /// For the whole transfer.
  double timeout = 0;

  /// For connecting and getting the head of the reply, and then for each further piece of it.
  double stallTimeout = 60;

  int redirectLimit = 32;

  /// Asks for the bytes from this offset on.
  std::optional<int64_t> rangeStart;

  /// Asked before each redirect is followed, on the transfer's thread. One never leads to a file in any case.
  std::function<bool(const std::string& url)> mayRedirectTo;

  /// A file of PEM certificates to trust besides the system's.
  std::string extraCaFile;
};

/// The head of the last reply, after any redirects. A file answers 200 with all of itself, or 404.
struct HttpResponse {
  /// By a name in any case.
  std::optional<std::string> Header(std::string_view name) const;

  /// 0 when no reply came.
  int status = 0;

  /// By lower-case name.
  HttpHeaders headers;

  /// -1 when it was not announced.
  int64_t contentLength = -1;
};

enum class TransferOutcome {
  kComplete,   ///< A whole reply, of whatever status.
  kCancelled,  ///< By the stop token or a receiver.
  kTimedOut,
  kBadRequest,  ///< A URL or a header that cannot be sent.
  kCutShort,    ///< The body ended before its announced length.
  kFailed,      ///< No connection, an untrusted server, a refused redirect, a broken reply.
};

struct TransferResult {
  TransferOutcome outcome = TransferOutcome::kFailed;

  /// Empty when complete.
  std::string error;
  HttpResponse response;
};

/// Either may be missing, and answers false to cancel. Time spent in them is no stall, so they may sleep to limit the
/// speed. What they throw leaves Transfer.
struct TransferReceiver {
  /// Called once, before any of the body, also when there is none.
  std::function<bool(const HttpResponse&)> onResponse;
  std::function<bool(std::string_view piece)> onBody;
};

/// The slowest that a server may go for long: a transfer that moves fewer than `bytesPerSecond` on end for `seconds`,
/// waiting for the reply included, fails as timed out and lets go of its connection. Either at 0 turns it off.
struct RateFloor {
  int64_t bytesPerSecond = 1024;
  int64_t seconds = 30;
};

/// For every transfer to a server that starts from now on. Any thread.
void SetRateFloor(RateFloor floor);
RateFloor GetRateFloor();

/// Makes the request on the calling thread, which may be any. A stop request ends it promptly.
TransferResult Transfer(const HttpRequest& request, const TransferReceiver& receiver, std::stop_token stop = {});

}  // namespace kiln
