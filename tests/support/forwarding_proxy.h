#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test {

/// Sends the whole of `bytes` on a connected socket; false once the peer has gone.
bool SendAll(int socket, std::string_view bytes);

/// An HTTP proxy on a free loopback port, for a browser's --proxy-server, that presents the hosts of its map, such as
/// private addresses that exist nowhere, by forwarding their requests to ports of 127.0.0.1. Nothing outside the
/// loopback is ever contacted: a host that is not in the map gets 502. Each request has a connection of its own.
class ForwardingProxy {
 public:
  /// From "host:port" as a browser names it (":80" left out) to a port of 127.0.0.1.
  explicit ForwardingProxy(std::map<std::string, int> hosts);
  ForwardingProxy(const ForwardingProxy&) = delete;
  ~ForwardingProxy();

  /// "127.0.0.1:port", for --proxy-server.
  std::string Address() const;

  /// The head of every request that came through, as the browser sent it, in order of arrival.
  std::vector<std::string> Heads() const;

 private:
  void Accept();
  void Forward(int client);

  std::map<std::string, int> hosts_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> isStopping_ = false;
  std::thread acceptor_;
  mutable std::mutex lock_;
  std::vector<std::thread> connections_;
  std::vector<int> sockets_;
  std::vector<std::string> heads_;
};

}  // namespace test
