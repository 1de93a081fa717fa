/*
 * Relays a browser's plain HTTP requests to loopback ports picked by host name. An accept thread
 * starts a thread for each client, which reads the request's head, records it, rewrites it for the
 * server and then passes bytes both ways. The mutex guards the lists that these threads share with
 * the owner. Client sockets stay open until the destructor has joined the threads, while Forward
 * closes its own server sockets.
 */
#include "support/forwarding_proxy.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include "kiln/system/text.h"

namespace test {
namespace {

constexpr size_t kLongestHead = 65536;
constexpr int kPollMilliseconds = 200;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

bool SendAll(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a vanished peer into an error result instead of a SIGPIPE that would end
    // the test. A send may take just part of the bytes, hence the loop.
    const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

ForwardingProxy::ForwardingProxy(std::map<std::string, int> hosts) : hosts_(std::move(hosts)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system choose a free port, which getsockname then reports.
  sockaddr_in address = Loopback(0);
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 64);
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

ForwardingProxy::~ForwardingProxy() {
  isStopping_ = true;
  // This wakes a blocked accept; the flag is set beforehand, so the loop ends rather than trying
  // again.
  shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  close(listener_);
  std::vector<std::thread> connections;
  {
    const std::lock_guard guard(lock_);
    for (const int socket : sockets_) shutdown(socket, SHUT_RDWR);
    // The threads are moved out and joined without the lock, because Forward takes it to record a
    // head and would otherwise wait for ever.
    connections = std::move(connections_);
  }
  for (std::thread& connection : connections) connection.join();
  // Closing waits for the joins, so that no thread still uses a descriptor whose number may be
  // given out again.
  for (const int socket : sockets_) close(socket);
}

std::string ForwardingProxy::Address() const { return fmt::format("127.0.0.1:{}", port_); }

std::vector<std::string> ForwardingProxy::Heads() const {
  const std::lock_guard guard(lock_);
  return heads_;
}

void ForwardingProxy::Accept() {
  while (!isStopping_) {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    const std::lock_guard guard(lock_);
    // Tested again under the lock: a client accepted during the shutdown must not join the lists
    // after the destructor has gone through them.
    if (isStopping_) {
      close(client);
      break;
    }
    sockets_.push_back(client);
    connections_.emplace_back([this, client] { Forward(client); });
  }
}

void ForwardingProxy::Forward(int client) {
  std::string head;
  char buffer[65536];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kLongestHead) {
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    head.append(buffer, static_cast<size_t>(got));
  }
  const size_t end = head.find("\r\n\r\n");
  if (end == std::string::npos) return;
  // What came after the head is the start of the body, and is sent on behind the rewritten head.
  std::string rest = head.substr(end + 4);
  head.resize(end + 2);
  {
    const std::lock_guard guard(lock_);
    heads_.push_back(head);
  }

  // "GET http://host:port/path HTTP/1.1": the target becomes "/path" for the server, which still sees the Host.
  std::vector<std::string> lines = kiln::Split(head, "\r\n");
  const std::vector<std::string> words = kiln::Split(lines[0], " ");
  constexpr std::string_view kScheme = "http://";
  std::optional<int> port;
  if (words.size() == 3 && words[1].starts_with(kScheme)) {
    const size_t path = words[1].find('/', kScheme.size());
    const std::string host = words[1].substr(kScheme.size(), path - kScheme.size());
    if (const auto found = hosts_.find(host); found != hosts_.end()) port = found->second;
    lines[0] = fmt::format("{} {} {}", words[0], path == std::string::npos ? "/" : words[1].substr(path), words[2]);
  }
  if (!port) {
    SendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  std::string forwarded;
  for (const std::string& line : lines) {
    const std::string lower = kiln::ToLower(line);
    if (lower.starts_with("proxy-connection:") || lower.starts_with("connection:") || line.empty()) continue;
    forwarded += line + "\r\n";
  }
  // Asking the server to close makes the end of its reply visible as the end of the connection.
  forwarded += "Connection: close\r\n\r\n" + rest;

  const int server = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(*port);
  if (connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      !SendAll(server, forwarded)) {
    close(server);
    return;
  }
  // Both ways, until the server has said all and closed.
  pollfd ends[] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
  while (!isStopping_) {
    if (poll(ends, 2, kPollMilliseconds) <= 0) continue;
    if (ends[1].revents) {
      const ssize_t got = recv(server, buffer, sizeof buffer, 0);
      if (got <= 0 || !SendAll(client, std::string_view(buffer, static_cast<size_t>(got)))) break;
    }
    if (ends[0].revents) {
      const ssize_t got = recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) {
        // poll skips a negative descriptor, so a client that has finished sending can still
        // receive the rest of the reply.
        ends[0].fd = -1;
      } else if (!SendAll(server, std::string_view(buffer, static_cast<size_t>(got)))) {
        break;
      }
    }
  }
  close(server);
  // Shut down but not closed, since the descriptor is still in sockets_ for the destructor.
  shutdown(client, SHUT_RDWR);
}

}  // namespace test
