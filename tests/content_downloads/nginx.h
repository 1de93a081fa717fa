#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "kiln/system/files.h"
#include "support/temp_folder.h"

extern char** environ;

namespace test {

/// nginx, unprivileged, serving `root` as a static server on a free loopback port for as long as it lives. Its access
/// log tells which files were asked for.
class Nginx {
 public:
  explicit Nginx(const kiln::Path& root) {
    // A port that was free a moment ago may be taken by another process before nginx binds it, and then that
    // process would answer in its place; so a server counts as started only once it answers as itself.
    for (int tries = 0; tries < kTries && !pid_; ++tries) Launch(root, FreePort());
    if (!pid_) throw std::runtime_error("nginx does not listen");
  }

  Nginx(const Nginx&) = delete;

  ~Nginx() { Stop(); }

  /// "http://127.0.0.1:port" and `path`.
  std::string Url(const std::string& path = {}) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }

  /// The request lines asked so far, such as "GET /a HTTP/1.1", one a line.
  std::string AccessLog() const { return kiln::TryReadFile(work_ / "access.log").value_or(""); }

 private:
  static constexpr int kTries = 5;

  /// Starts nginx on `port`; it is ours when it answers with the name of its own folder.
  void Launch(const kiln::Path& root, int port) {
    const kiln::Path home = work_.Root();
    kiln::ReplaceFile(home / "nginx.conf", fmt::format(R"(daemon off;
master_process off;
worker_processes 1;
pid {0}/nginx.pid;
error_log {0}/error.log;
events {{ worker_connections 64; }}
http {{
  access_log {0}/access.log;
  client_body_temp_path {0}/body;
  proxy_temp_path {0}/proxy;
  fastcgi_temp_path {0}/fastcgi;
  uwsgi_temp_path {0}/uwsgi;
  scgi_temp_path {0}/scgi;
  types {{ application/json json cfg; }}
  default_type application/octet-stream;
  server {{
    listen 127.0.0.1:{1};
    root {2};
    location = /.whose {{
      access_log off;
      return 200 "{0}";
    }}
  }}
}}
)",
                                                       home.string(), port, root.string()));
    const std::string prefix = home.string(), config = (home / "nginx.conf").string();
    const std::string log = (home / "error.log").string();
    const char* arguments[] = {"nginx", "-p", prefix.c_str(), "-c", config.c_str(), "-e", log.c_str(), nullptr};
    // It keeps none of the test's outputs open, so nothing waits on it, and it ends with the test, however that ends.
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int nothing = open("/dev/null", O_RDWR);
      for (const int output : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(nothing, output);
      execve("/usr/sbin/nginx", const_cast<char**>(arguments), environ);
      _exit(127);
    }
    if (pid < 0) throw std::runtime_error("nginx does not start");
    pid_ = pid;
    port_ = port;
    // On a busy machine it may take a while; it ends by itself when the port is another's.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        return;
      }
      if (AnswersAs(home.string())) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
  }

  /// Whether the server on the port gives `name` for "/.whose".
  bool AnswersAs(const std::string& name) const {
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port_), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    std::string reply;
    if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      const std::string request = "GET /.whose HTTP/1.0\r\n\r\n";
      if (send(connection, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (ssize_t count; (count = recv(connection, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, count);
      }
    }
    close(connection);
    return reply.starts_with("HTTP/1.1 200") && reply.ends_with("\r\n\r\n" + name);
  }

  void Stop() {
    if (!pid_) return;
    kill(pid_, SIGTERM);
    bool isGone = false;
    for (int i = 0; i < 200 && !isGone; ++i) {
      isGone = waitpid(pid_, nullptr, WNOHANG) == pid_;
      if (!isGone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Only a child not yet waited for is still ours to kill: a waited-for number may already be another's.
    if (!isGone) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = 0;
  }

  static int FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
  }

  TempFolder work_;
  int port_ = 0;
  pid_t pid_ = 0;
};

}  // namespace test
