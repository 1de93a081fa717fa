#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace plumwick {

/// An HTTP server whose clients cannot hold its workers: a request's head must arrive whole within `headTime` of its
/// first byte, and its body must keep coming, `bodyGrace` plus a second for every `slowestBodyRate` bytes received, or
/// the connection is closed. A handler that waits (for the main thread, say) is not timed; only what is read is. One
/// client address holds at most `mostPerClient` workers: a connection beyond them is answered 503 at once, so that a
/// crowd of slow connections from one address never keeps another client waiting behind it.
class BoundedServer : public httplib::Server {
 public:
  struct Limits {
    std::chrono::milliseconds headTime;
    std::chrono::milliseconds bodyGrace;
    size_t slowestBodyRate;
    size_t mostPerClient;
  };

  explicit BoundedServer(Limits limits) : limits_(limits) {}

  /// From a handler: the connection closes once its answer is written, though the body may not have been read. What
  /// the client still sends is read and dropped for a moment, so that it sees the answer rather than a reset.
  static void CloseAfterAnswer();

 private:
  bool process_and_close_socket(socket_t sock) override;

  Limits limits_;
  std::mutex clientsLock_;
  /// The connections being answered, by client address.
  std::map<std::string, size_t> clients_;
};

}  // namespace plumwick
