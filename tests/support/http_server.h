#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test {

/// A web server on a free loopback port that answers as it is told, well or badly, and remembers what it was asked.
/// Each connection has a thread and carries one request. A path without a reply gets 404.
class HttpServer {
 public:
  struct Request {
    /// By lower-case name; empty when it was not sent.
    std::string Header(const std::string& name) const;

    std::string method;
    std::string path;  ///< As sent, without the query.
    std::string query;
    std::map<std::string, std::string> headers;
    std::string body;
  };

  struct Reply {
    int status = 200;
    std::string body;

    /// Content-Length is added unless it is here; a header with an empty value is left out.
    std::map<std::string, std::string> headers;

    /// Hangs up after that many bytes of the body.
    std::optional<size_t> cutAfter;

    /// Falls silent after that many bytes of the body, until Release.
    std::optional<size_t> stallAfter;

    /// Says nothing at all until Release.
    bool isHeld = false;

    /// Sent in place of a reply, before hanging up; it may be empty.
    std::optional<std::string> raw;

    /// Paces the body, as a slow network would; 0 sends it at once.
    size_t bytesPerSecond = 0;

    /// Sends the paced body in bursts, one every that many seconds and nothing between, rather than evenly.
    size_t secondsBetweenBursts = 0;
  };

  /// Runs on the connection's thread, one handler at a time.
  using Handler = std::function<Reply(const Request&)>;

  enum class Scheme { kHttp, kHttps };

  explicit HttpServer(Scheme scheme = Scheme::kHttp);
  ~HttpServer();

  /// "http://127.0.0.1:port" and `path`.
  std::string Url(const std::string& path = {}) const;

  /// The self-signed certificate of an HTTPS server.
  std::string CaFile() const;

  /// Answers `path` from now on. One that ends in "*" stands for all that begin so; the longest match wins.
  void On(const std::string& path, Reply reply);
  void Handle(const std::string& path, Handler handler);

  /// Answers the next request for exactly `path`, ahead of the above. Several are used in order.
  void Once(const std::string& path, Reply reply);

  /// Serves the files under `folder` at `prefix`, which ends in "/", through FileReply.
  void ServeFolder(const std::string& prefix, const std::string& folder);

  /// What a static server says about a file: 200, or 304, 206 or 416 after If-Modified-Since, Range and If-Range.
  static Reply FileReply(const Request& request, const std::string& content, int64_t modifiedUtc = 1'700'000'000);

  /// Lets the replies that are held or stalled now go on.
  void Release();

  /// In order of arrival: all, or those for one path.
  std::vector<Request> Requests(const std::string& path = {}) const;

  /// How many connections are open.
  int ConnectionCount() const;

  /// The most requests that were being answered at one moment: from a request's arrival to its reply's last byte.
  int MostRequestsAtOnce() const;

  /// A URL at which every connection is refused.
  static std::string DeadUrl(const std::string& path = {}) { return "http://127.0.0.1:1" + path; }

 private:
  class Core;

  std::unique_ptr<Core> core_;
};

}  // namespace test
