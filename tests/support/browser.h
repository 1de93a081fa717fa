#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace test {

/// A headless Chromium of its own, driven over the DevTools protocol through a pair of pipes, with one page open.
/// IsUp is false where there is no Chromium.
///
///   Browser browser;
///   browser.Open(url);
///   browser.Evaluate("document.title")  // the value, as JSON text
class Browser {
 public:
  using Json = nlohmann::json;

  /// `options` are more of the browser's command line, such as "--proxy-server=127.0.0.1:8080".
  explicit Browser(const std::vector<std::string>& options = {});
  Browser(const Browser&) = delete;
  ~Browser();

  bool IsUp() const { return pid_ > 0; }

  /// Opens the page and waits for it to load. Throws when it does not.
  void Open(const std::string& url);

  /// Calls a method of the protocol on the page and gives its result. Throws for an error, or no answer in time.
  Json Call(const std::string& method, Json params = Json::object());

  /// Runs an expression in the page, waits for a promise that it gives, and returns the value as JSON text: a string
  /// comes back quoted. Throws when the expression throws.
  std::string Evaluate(const std::string& expression);

  /// Evaluates `condition` until it is true, or a generous time has passed.
  bool WaitFor(const std::string& condition);

  /// The next event of that method on the page, waiting for it if need be.
  std::optional<Json> NextEvent(const std::string& method,
                                std::chrono::milliseconds timeout = std::chrono::seconds(20));

 private:
  void Send(const Json& message);
  std::optional<Json> Receive(std::chrono::milliseconds timeout);
  Json Await(int id, std::chrono::milliseconds timeout);

  pid_t pid_ = 0;
  int toBrowser_ = -1;
  int fromBrowser_ = -1;
  std::string pending_;
  std::deque<Json> events_;
  std::string session_;
  int nextId_ = 1;
  TempFolder profile_;
};

}  // namespace test
