#include "host/debug/bounded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plumwick {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

/// How long a closing connection goes on reading what its client still sends, and how much of it at most.
constexpr milliseconds kLingerTime{2000};
constexpr size_t kMostLingerBytes = size_t{16} << 20;

milliseconds Timeout(time_t seconds, time_t microseconds) { return milliseconds(seconds * 1000 + microseconds / 1000); }

/// Whether the socket can be read (or written) within `wait`.
bool Await(int socket, short events, milliseconds wait) {
  pollfd watched{socket, events, 0};
  int ready;
  do {
    ready = poll(&watched, 1, static_cast<int>(std::max(wait.count(), milliseconds::rep{0})));
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

/// The address and port at one end of a connection, an IPv4 client of an IPv6 socket in its IPv4 form.
void AddressOf(int socket, bool isPeer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int result = isPeer ? getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                            : getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  if (result != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
  if (ip.starts_with("::ffff:") && ip.find('.') != std::string::npos) ip.erase(0, 7);
}

/// A connection's socket, read against the deadline of the request that it is carrying.
class BoundedStream : public httplib::Stream {
 public:
  BoundedStream(int socket, const std::atomic<socket_t>& listening, const BoundedServer::Limits& limits,
                milliseconds readTimeout, milliseconds writeTimeout)
      : socket_(socket),
        listening_(listening),
        limits_(limits),
        readTimeout_(readTimeout),
        writeTimeout_(writeTimeout) {}

  /// A new request begins: its head is due by `headTime` from now.
  void BeginHead() {
    deadline_ = Clock::now() + limits_.headTime;
    isBody_ = false;
  }

  /// Its head has come: from now on, the body's pace counts.
  void BeginBody() {
    bodyStart_ = Clock::now();
    bodyBytes_ = 0;
    isBody_ = true;
    deadline_ = bodyStart_ + limits_.bodyGrace;
  }

  bool HasExpired() const { return hasExpired_; }
  bool closesAfterAnswer = false;

  bool is_readable() const override { return !hasExpired_ && Await(socket_, POLLIN, Wait(readTimeout_)); }
  bool is_writable() const override { return !hasExpired_ && Await(socket_, POLLOUT, writeTimeout_); }

  ssize_t read(char* ptr, size_t size) override {
    // A server that stops reads no more, so that no upload keeps it waiting.
    if (hasExpired_ || listening_ == INVALID_SOCKET) return -1;
    if (!Await(socket_, POLLIN, Wait(readTimeout_))) {
      hasExpired_ = Clock::now() >= deadline_;
      return -1;
    }
    ssize_t got;
    do {
      got = recv(socket_, ptr, size, 0);
    } while (got < 0 && errno == EINTR);
    if (got > 0 && isBody_) {
      bodyBytes_ += static_cast<size_t>(got);
      const auto earned =
          std::chrono::duration<double>(static_cast<double>(bodyBytes_) / static_cast<double>(limits_.slowestBodyRate));
      deadline_ = bodyStart_ + limits_.bodyGrace + std::chrono::duration_cast<Clock::duration>(earned);
    }
    return got;
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (hasExpired_ || !Await(socket_, POLLOUT, writeTimeout_)) return -1;
    ssize_t sent;
    do {
      sent = send(socket_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(socket_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(socket_, false, ip, port); }
  socket_t socket() const override { return socket_; }

 private:
  /// The read timeout, cut short by the deadline.
  milliseconds Wait(milliseconds timeout) const {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now());
    return std::min(timeout, left);
  }

  int socket_;
  const std::atomic<socket_t>& listening_;
  const BoundedServer::Limits& limits_;
  milliseconds readTimeout_;
  milliseconds writeTimeout_;
  Clock::time_point deadline_ = Clock::time_point::max();
  Clock::time_point bodyStart_;
  size_t bodyBytes_ = 0;
  bool isBody_ = false;
  bool hasExpired_ = false;
};

/// The stream of the request that this worker is answering.
thread_local BoundedStream* tAnswering = nullptr;

/// Reads and drops what the client still sends, for a moment, once nothing more will be written.
void Linger(int socket) {
  shutdown(socket, SHUT_WR);
  const auto until = Clock::now() + kLingerTime;
  char sink[65536];
  size_t dropped = 0;
  while (dropped < kMostLingerBytes &&
         Await(socket, POLLIN, std::chrono::duration_cast<milliseconds>(until - Clock::now()))) {
    const ssize_t got = recv(socket, sink, sizeof sink, 0);
    if (got <= 0) break;
    dropped += static_cast<size_t>(got);
  }
}

}  // namespace

void BoundedServer::CloseAfterAnswer() {
  if (tAnswering) tAnswering->closesAfterAnswer = true;
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
  std::string client;
  int clientPort = 0;
  AddressOf(sock, true, client, clientPort);
  bool isCrowded;
  {
    const std::lock_guard guard(clientsLock_);
    isCrowded = clients_[client] >= limits_.mostPerClient;
    if (!isCrowded) ++clients_[client];
  }
  if (isCrowded) {
    // Answered without waiting for its request, which is never read: a client that keeps this many connections busy
    // already is either a crowd of its own or a browser that will try again.
    static constexpr std::string_view kReason = "Too many connections from this address at once: try again later";
    static const std::string kBusy =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
        "Connection: close\r\nRetry-After: 5\r\nContent-Length: " +
        std::to_string(kReason.size()) + "\r\n\r\n" + std::string(kReason);
    send(sock, kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return false;
  }
  struct Leaving {
    BoundedServer& server;
    const std::string& client;
    ~Leaving() {
      const std::lock_guard guard(server.clientsLock_);
      if (--server.clients_[client] == 0) server.clients_.erase(client);
    }
  } leaving{*this, client};

  BoundedStream stream(sock, svr_sock_, limits_, Timeout(read_timeout_sec_, read_timeout_usec_),
                       Timeout(write_timeout_sec_, write_timeout_usec_));
  const milliseconds idle = Timeout(keep_alive_timeout_sec_, 0);
  bool answered = false;
  for (size_t count = keep_alive_max_count_; count > 0 && svr_sock_ != INVALID_SOCKET; --count) {
    // An idle connection keeps its worker no longer than the keep-alive time.
    if (!Await(sock, POLLIN, idle)) break;
    stream.BeginHead();
    bool isClosed = false;
    tAnswering = &stream;
    answered = process_request(stream, count == 1, isClosed, [&](httplib::Request&) { stream.BeginBody(); });
    tAnswering = nullptr;
    if (stream.closesAfterAnswer && svr_sock_ != INVALID_SOCKET) Linger(sock);
    if (!answered || isClosed || stream.HasExpired() || stream.closesAfterAnswer) break;
  }
  shutdown(sock, SHUT_RDWR);
  close(sock);
  return answered;
}

}  // namespace plumwick
