/*
 * Answers HTTP or HTTPS requests on a free loopback port with replies that a test has set up,
 * including held, stalled, cut and slowly paced ones. HttpServer passes its calls to Core, whose
 * accept thread starts a thread for each connection. That thread reads one request through
 * Connection, records it and picks a reply in Answer, writes the reply in Serve and closes the
 * socket. Core's mutex guards the handlers, requests and sockets that these threads share with the
 * test, while the release counter is atomic.
 */
#include "support/http_server.h"

#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <list>
#include <set>
#include <thread>

#include "kiln/net/url.h"
#include "kiln/system/error.h"
#include "kiln/system/text.h"
#include "support/temp_folder.h"

namespace test {
namespace {

using Request = HttpServer::Request;
using Reply = HttpServer::Reply;

constexpr int kPollMilliseconds = 2;

/// A client's socket, which stays the server's to close.
class Connection {
 public:
  // Without a TLS context the connection speaks plain text. With one, the accept state lets the
  // first SSL_read carry out the handshake, on the connection's own thread.
  Connection(int socket, SSL_CTX* tls) : socket_(socket), tls_(tls ? SSL_new(tls) : nullptr, SSL_free) {
    if (!tls) return;
    SSL_set_fd(tls_.get(), socket);
    SSL_set_accept_state(tls_.get());
  }

  // Gives nothing when the client leaves early or the request line is not three words. Bytes
  // gather in received_, as one read may end within the head or reach into the body.
  std::optional<Request> ReadRequest() {
    while (!kiln::Contains(received_, "\r\n\r\n")) {
      if (!ReadMore()) return std::nullopt;
    }
    const size_t bodyAt = received_.find("\r\n\r\n") + 4;
    const auto lines = kiln::Split(received_.substr(0, bodyAt), "\r\n");
    const auto words = kiln::Split(lines[0], " ");
    if (words.size() != 3) return std::nullopt;

    // "/a?b=1" gives the path "/a" and the query "b=1"; handlers are looked up by the path alone.
    Request request{.method = words[0], .path = words[1].substr(0, words[1].find('?'))};
    if (request.path != words[1]) request.query = words[1].substr(request.path.size() + 1);
    for (const std::string& line : std::span(lines).subspan(1)) {
      const size_t colon = line.find(':');
      // Names are stored in lower case, as Header looks them up. The blank lines that end the head
      // have no colon and drop out, and a repeated header keeps its last value.
      if (colon != line.npos)
        request.headers[kiln::ToLower(line.substr(0, colon))] = kiln::Trim(line.substr(colon + 1));
    }
    // A missing header reads as empty text, which atoll turns into 0: no body.
    const size_t length = std::atoll(request.Header("content-length").c_str());
    while (received_.size() < bodyAt + length) {
      if (!ReadMore()) return std::nullopt;
    }
    request.body = received_.substr(bodyAt, length);
    return request;
  }

  /// False once the client has gone.
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t count = tls_ ? SSL_write(tls_.get(), bytes.data(), static_cast<int>(bytes.size()))
                                 : send(socket_, bytes.data(), bytes.size(), 0);
      if (count <= 0) return false;
      bytes.remove_prefix(count);
    }
    return true;
  }

  /// False when the connection ends first.
  bool WaitUntil(const std::function<bool()>& isTime) const {
    // POLLRDHUP asks just for the client's hang-up, so further data from it does not end the wait.
    // The time-out of poll paces the checks of `isTime`.
    pollfd hangUp{socket_, POLLRDHUP};
    while (!isTime()) {
      if (poll(&hangUp, 1, kPollMilliseconds) > 0) return false;
    }
    return true;
  }

 private:
  bool ReadMore() {
    char buffer[16 * 1024];
    const ssize_t count = tls_ ? SSL_read(tls_.get(), buffer, sizeof buffer) : recv(socket_, buffer, sizeof buffer, 0);
    if (count > 0) received_.append(buffer, count);
    return count > 0;
  }

  int socket_;
  std::unique_ptr<SSL, decltype(&SSL_free)> tls_;
  std::string received_;
};

std::string HeadOf(Reply reply) {
  // The length is that of the whole body, even when the reply is to be cut short, so the client
  // can tell that bytes are missing. A length set by the test stays, and an empty value leaves the
  // header out altogether.
  reply.headers.try_emplace("Content-Length", std::to_string(reply.body.size()));
  std::string head = fmt::format("HTTP/1.1 {} Status\r\nConnection: close\r\n", reply.status);
  for (const auto& [name, value] : reply.headers) {
    if (!value.empty()) head += fmt::format("{}: {}\r\n", name, value);
  }
  return head + "\r\n";
}

}  // namespace

class HttpServer::Core {
 public:
  explicit Core(Scheme scheme) {
    if (scheme == Scheme::kHttps) MakeCertificate();
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (bind(listener_, generic, size) || listen(listener_, SOMAXCONN) || getsockname(listener_, generic, &size)) {
      throw kiln::Error("cannot listen on loopback");
    }
    origin = fmt::format("{}://127.0.0.1:{}", tls_ ? "https" : "http", ntohs(address.sin_port));
    acceptor_ = std::jthread([this] { Accept(); });
  }

  ~Core() {
    // The order matters: once the acceptor has ended, no new socket or thread can appear, and
    // shutting down the sockets then wakes threads that wait on their clients.
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    std::unique_lock lock(mutex);
    for (const int socket : sockets) shutdown(socket, SHUT_RDWR);
    // Clearing the list joins the threads, and each needs the mutex to take its socket out of the
    // set, so it must be free by then.
    lock.unlock();
    threads_.clear();
    close(listener_);
  }

  std::string origin;
  std::optional<TempFolder> keys;
  std::atomic<int> releases = 0;

  // Recursive because Answer runs a handler with the mutex held, and the handler may call back
  // into the server, for example to set another reply.
  std::recursive_mutex mutex;
  std::map<std::string, Handler> handlers;
  std::multimap<std::string, Reply> onceOnly;
  std::vector<Request> requests;
  std::set<int> sockets;
  int answering = 0;
  int mostAtOnce = 0;

 private:
  // The certificate signs itself, so the same file serves clients as the authority to trust. The
  // key lives in a temporary folder kept by the server.
  void MakeCertificate() {
    const std::string folder = keys.emplace().Root();
    const std::string command = fmt::format(
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=loopback "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '{0}/key.pem' -out '{0}/certificate.pem' 2>/dev/null",
        folder);
    tls_.reset(SSL_CTX_new(TLS_server_method()));
    if (std::system(command.c_str()) != 0 ||
        SSL_CTX_use_certificate_file(tls_.get(), (folder + "/certificate.pem").c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls_.get(), (folder + "/key.pem").c_str(), SSL_FILETYPE_PEM) != 1) {
      throw kiln::Error("cannot make a certificate");
    }
  }

  void Accept() {
    // The connections' threads inherit this, and may write to a client that has gone.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);

    while (true) {
      const int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      // An interrupted call or a client that gave up early is no reason to stop; other errors,
      // such as the one after the destructor's shutdown, end the thread.
      if (socket < 0 && (errno == EINTR || errno == ECONNABORTED)) continue;
      if (socket < 0) return;
      const std::lock_guard lock(mutex);
      sockets.insert(socket);
      threads_.emplace_back([this, socket] {
        Serve(Connection(socket, tls_.get()));
        // Removal and closing share one lock. Otherwise the destructor could shut down a number
        // that the system had already given to another descriptor.
        const std::lock_guard closing(mutex);
        sockets.erase(socket);
        close(socket);
      });
    }
  }

  void Serve(Connection connection) {
    const std::optional<Request> request = connection.ReadRequest();
    if (!request) return;
    // Counted from here, so releases made before this request arrived do not let it go.
    int releasesSeen = releases;
    const auto awaitRelease = [&] {
      // Each wait uses up one release. If 3 were seen, a held reply goes at 4, and its stall, if
      // it has one, ends at 5, even when both releases came together.
      return connection.WaitUntil([&] { return releases > releasesSeen; }) && ++releasesSeen;
    };

    // Lives until Serve returns, so time spent held or stalled counts as answering.
    const Answering counted(*this);
    const Reply reply = Answer(*request);
    if (reply.isHeld && !awaitRelease()) return;
    if (reply.raw) {
      connection.Write(*reply.raw);
      return;
    }
    // With a body of 10 bytes, cutAfter 8 and stallAfter 3, the head promises 10, 3 bytes go out,
    // 5 more follow a release, and the connection closes 2 short.
    const std::string_view body = std::string_view(reply.body).substr(0, reply.cutAfter.value_or(reply.body.npos));
    const std::string_view first = body.substr(0, reply.stallAfter.value_or(body.npos));
    connection.Write(HeadOf(reply));
    WritePaced(connection, first, reply);
    if (reply.stallAfter && awaitRelease()) WritePaced(connection, body.substr(first.size()), reply);
  }

  /// Counts a request from its arrival to its reply's last byte.
  class Answering {
   public:
    explicit Answering(Core& core) : core_(core) {
      const std::lock_guard lock(core_.mutex);
      core_.mostAtOnce = std::max(core_.mostAtOnce, ++core_.answering);
    }
    Answering(const Answering&) = delete;
    ~Answering() {
      const std::lock_guard lock(core_.mutex);
      --core_.answering;
    }

   private:
    Core& core_;
  };

  static void WritePaced(Connection& connection, std::string_view bytes, const Reply& reply) {
    const size_t bytesPerSecond = reply.bytesPerSecond;
    if (bytesPerSecond == 0) {
      connection.Write(bytes);
      return;
    }
    constexpr size_t kSlicesPerSecond = 100;
    // At 1000 bytes a second a slice is 10 bytes every 10 milliseconds; with 2 seconds between
    // bursts it is 2000 bytes. The minimum of 1 keeps rates below 100 moving, as a slice of 0
    // would loop for ever.
    const size_t slice = reply.secondsBetweenBursts > 0 ? bytesPerSecond * reply.secondsBetweenBursts
                                                        : std::max<size_t>(bytesPerSecond / kSlicesPerSecond, 1);
    const auto begin = std::chrono::steady_clock::now();
    // Each slice goes at its time, and the last one ends the reply.
    for (size_t sent = 0; sent < bytes.size(); sent += slice) {
      // Times are reckoned from the beginning, so a late slice does not delay those after it.
      std::this_thread::sleep_until(begin + std::chrono::microseconds(1'000'000 * sent / bytesPerSecond));
      if (!connection.Write(bytes.substr(sent, slice))) return;
    }
  }

  Reply Answer(const Request& request) {
    // Held while the handler runs, so handlers run one at a time. The request is recorded first,
    // and is there for a handler that asks for the list.
    const std::lock_guard lock(mutex);
    requests.push_back(request);
    // One-time replies come before handlers, and those for the same path are used up in the order
    // they were added.
    if (onceOnly.contains(request.path)) return onceOnly.extract(onceOnly.lower_bound(request.path)).mapped();
    auto found = handlers.find(request.path);
    for (size_t length = request.path.size() + 1; found == handlers.end() && length-- > 0;) {
      found = handlers.find(request.path.substr(0, length) + "*");
    }
    // A copy is called, so that a handler which replaces its own entry in the map does not destroy
    // the function being run.
    return found == handlers.end() ? Reply{404, "not found"} : Handler(found->second)(request);
  }

  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> tls_{nullptr, SSL_CTX_free};
  int listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  std::list<std::jthread> threads_;
  std::jthread acceptor_;
};

std::string HttpServer::Request::Header(const std::string& name) const {
  const auto found = headers.find(kiln::ToLower(name));
  return found == headers.end() ? std::string() : found->second;
}

HttpServer::HttpServer(Scheme scheme) : core_(std::make_unique<Core>(scheme)) {}
HttpServer::~HttpServer() = default;

std::string HttpServer::Url(const std::string& path) const { return core_->origin + path; }
// Throws for a plain HTTP server, which has no keys.
std::string HttpServer::CaFile() const { return core_->keys.value() / "certificate.pem"; }
// Lets go of the replies waiting now; a later request starts from the new count.
void HttpServer::Release() { ++core_->releases; }

void HttpServer::On(const std::string& path, Reply reply) {
  Handle(path, [reply = std::move(reply)](const Request&) { return reply; });
}

void HttpServer::Handle(const std::string& path, Handler handler) {
  // Shared, so that a handler keeps its state and may replace itself.
  const auto shared = std::make_shared<Handler>(std::move(handler));
  const std::lock_guard lock(core_->mutex);
  core_->handlers[path] = [shared](const Request& request) { return (*shared)(request); };
}

void HttpServer::Once(const std::string& path, Reply reply) {
  const std::lock_guard lock(core_->mutex);
  core_->onceOnly.emplace(path, std::move(reply));
}

void HttpServer::ServeFolder(const std::string& prefix, const std::string& folder) {
  Handle(prefix + "*", [=](const Request& request) {
    // Escapes are decoded before the join, so the name that is checked is the name that is read.
    const auto file = kiln::TryJoinInside(folder, kiln::PercentDecode(request.path.substr(prefix.size())));
    const auto content = file ? kiln::TryReadFile(*file) : std::nullopt;
    if (!content) return Reply{404, "not found"};
    const auto modified = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(*file));
    return FileReply(request, *content, std::chrono::system_clock::to_time_t(modified));
  });
}

Reply HttpServer::FileReply(const Request& request, const std::string& content, int64_t modifiedUtc) {
  const std::string modified = kiln::FormatHttpDate(modifiedUtc);
  Reply reply{.headers = {{"Last-Modified", modified}}};
  const std::string version = request.Header("if-range");
  size_t start = 0;
  // An unchanged file gives 304 before the range is looked at. A range counts just when If-Range
  // is absent or repeats the date exactly; otherwise the whole content is sent, so that a client
  // does not join parts of two versions.
  if (kiln::ParseHttpDate(request.Header("if-modified-since")) >= modifiedUtc) {
    reply.status = 304;
  } else if (std::sscanf(request.Header("range").c_str(), "bytes=%zu-", &start) != 1 ||
             (!version.empty() && version != modified)) {
    reply.body = content;
  } else if (start >= content.size()) {
    reply.status = 416;
  } else {
    reply.status = 206;
    reply.body = content.substr(start);
    // For 10 bytes, "bytes=4-" gives "bytes 4-9/10", while "bytes=10-" starts past the end and
    // gets 416.
    reply.headers["Content-Range"] = fmt::format("bytes {}-{}/{}", start, content.size() - 1, content.size());
  }
  return reply;
}

std::vector<Request> HttpServer::Requests(const std::string& path) const {
  const std::lock_guard lock(core_->mutex);
  std::vector<Request> requests = core_->requests;
  // An empty path keeps the requests for all paths. Filtering works on a copy, so the record stays
  // whole.
  std::erase_if(requests, [&](const Request& request) { return !path.empty() && request.path != path; });
  return requests;
}

int HttpServer::MostRequestsAtOnce() const {
  const std::lock_guard lock(core_->mutex);
  return core_->mostAtOnce;
}

int HttpServer::ConnectionCount() const {
  const std::lock_guard lock(core_->mutex);
  return static_cast<int>(core_->sockets.size());
}

}  // namespace test
