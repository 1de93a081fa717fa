/*
 * Runs a headless Chromium as a child process and talks to it over two pipes in the DevTools
 * protocol, as JSON messages that each end in a zero byte. Call numbers a request, sends it and
 * waits for the answer with that number; events that arrive meanwhile are queued in events_, from
 * which NextEvent takes them. Open must come before work on a page, since the first call to it
 * creates the tab and the session that later calls are addressed to. Bytes read past one message
 * stay in pending_ for the next Receive.
 */
#include "support/browser.h"

#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "kiln/system/error.h"
#include "kiln/system/text.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The longest that Call waits for its answer, and how long WaitFor goes on starting new tries.
constexpr auto kAnswerTime = 30s;

/// The program's path, found on PATH as a shell would find it; empty when there is none.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  for (const std::string& folder : kiln::Split(path ? path : "", ":")) {
    const std::string candidate = folder + "/" + name;
    // Empty parts of PATH, which a shell takes as the current folder, are skipped.
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

Browser::Browser(const std::vector<std::string>& options) {
  const std::string program = FindOnPath("chromium");
  // Without the program the object is left with no child and no pipes, a state the destructor
  // allows for.
  if (program.empty()) return;
  // The protocol's pipes are the browser's descriptors 3 (what it reads) and 4 (what it writes).
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0) return;
  if (pipe(fromChild) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  std::vector<std::string> words = {program,
                                    "--headless",
                                    "--remote-debugging-pipe",
                                    "--no-first-run",
                                    "--no-default-browser-check",
                                    "--disable-gpu",
                                    "--disable-dev-shm-usage",
                                    "--disable-background-timer-throttling",
                                    "--disable-quic",
                                    "--disable-background-networking",
                                    "--disable-component-update",
                                    "--disable-sync",
                                    "--user-data-dir=" + profile_.Root().string()};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back("about:blank");
  // Its sandbox refuses to run as root, and is needed nowhere else.
  if (geteuid() == 0) words.insert(words.begin() + 1, "--no-sandbox");
  // The lambda sets up the child's descriptors: the pipes go to 3 and 4, and its output is
  // silenced.
  pid_ = StartChild(std::move(words), [&] {
    dup2(toChild[0], 3);
    dup2(fromChild[1], 4);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    // Closes the inherited copies, among them this side's pipe ends. If the browser kept the
    // writing end of its own input, it would never see that input close.
    for (int fd = 5; fd < 1024; ++fd) close(fd);
  });
  // The child has its own copies of these ends. Were the writing end kept open here, read would
  // not report the end of the stream when the browser dies, and Receive could not tell that it has
  // gone.
  close(toChild[0]);
  close(fromChild[1]);
  toBrowser_ = toChild[1];
  fromBrowser_ = fromChild[0];
}

// Copes with a browser that never started. After the kill, waitpid collects the child so that no
// zombie stays behind; profile_ is destroyed after this body, when the process no longer uses its
// folder.
Browser::~Browser() {
  if (toBrowser_ >= 0) close(toBrowser_);
  if (fromBrowser_ >= 0) close(fromBrowser_);
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

void Browser::Send(const Json& message) {
  // JSON text escapes control characters, so the zero byte can only be the end of a message.
  const std::string text = message.dump() + '\0';
  // A pipe may take only part of a long message, so the rest is sent in further writes.
  for (size_t sent = 0; sent < text.size();) {
    const ssize_t written = write(toBrowser_, text.data() + sent, text.size() - sent);
    if (written <= 0) throw kiln::Error("the browser does not listen");
    sent += static_cast<size_t>(written);
  }
}

// Looks in pending_ before at the clock, so a message already read is returned even with a timeout
// of zero. One read may bring several messages or part of one; parsing waits for the zero byte.
std::optional<Browser::Json> Browser::Receive(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (const size_t end = pending_.find('\0'); end != std::string::npos) {
      Json message = Json::parse(pending_.substr(0, end));
      pending_.erase(0, end + 1);
      return message;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= 0ms) return std::nullopt;
    pollfd ready{fromBrowser_, POLLIN, 0};
    // A timeout and an interrupted poll both go round again, where the deadline decides whether to
    // give up.
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[65536];
    const ssize_t got = read(fromBrowser_, buffer, sizeof buffer);
    if (got <= 0) throw kiln::Error("the browser has gone");
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

// Events met on the way are kept for NextEvent. An answer to another id, such as one left from a
// call that timed out, is dropped.
Browser::Json Browser::Await(int id, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const std::optional<Json> message = Receive(std::max(left, 0ms));
    if (!message) throw kiln::Error("the browser did not answer call {}", id);
    if (!message->contains("id")) {
      events_.push_back(*message);
      continue;
    }
    if ((*message)["id"] != id) continue;
    if (message->contains("error")) throw kiln::Error("the browser refused: {}", (*message)["error"].dump());
    return (*message)["result"];
  }
}

Browser::Json Browser::Call(const std::string& method, Json params) {
  const int id = nextId_++;
  Json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
  // Target methods go to the browser itself, the others to the attached page once there is one.
  if (!session_.empty() && !method.starts_with("Target.")) message["sessionId"] = session_;
  Send(message);
  return Await(id, kAnswerTime);
}

void Browser::Open(const std::string& url) {
  // Only the first Open makes a tab; later ones navigate the same tab. The session is stored
  // before the enable calls, because Call adds it to them, and events must be on before the
  // navigation starts.
  if (session_.empty()) {
    const Json target = Call("Target.createTarget", {{"url", "about:blank"}});
    session_ = Call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}})["sessionId"];
    Call("Page.enable");
    Call("Page.setLifecycleEventsEnabled", {{"enabled", true}});
    Call("Runtime.enable");
  }
  // Clears old events before navigating, not after: Await may already queue the new page's events
  // while it waits for the answer.
  events_.clear();
  const Json navigation = Call("Page.navigate", {{"url", url}});
  const std::string loader = navigation.value("loaderId", "");
  // The load of this very navigation: that of a page before it, which a script sent elsewhere, may come later.
  for (;;) {
    const std::optional<Json> event = NextEvent("Page.lifecycleEvent");
    if (!event) throw kiln::Error("{} did not load", url);
    const Json& params = (*event)["params"];
    if (params.value("name", "") == "load" && (loader.empty() || params.value("loaderId", "") == loader)) return;
  }
}

// Returns the oldest queued event of that method and leaves the others in their order. Answers to
// calls are dropped here, so no call should be outstanding.
std::optional<Browser::Json> Browser::NextEvent(const std::string& method, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    for (auto it = events_.begin(); it != events_.end(); ++it) {
      if ((*it)["method"] == method) {
        Json event = std::move(*it);
        events_.erase(it);
        return event;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const std::optional<Json> message = Receive(std::max(left, 0ms));
    if (!message) return std::nullopt;
    if (!message->contains("id")) events_.push_back(*message);
  }
}

// Gives the value as JSON text, so a string comes back in its quotes and the number 2 as "2". A
// promise is awaited first, and a result without a value reads as "undefined".
std::string Browser::Evaluate(const std::string& expression) {
  const Json result =
      Call("Runtime.evaluate", {{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}});
  if (result.contains("exceptionDetails")) {
    throw kiln::Error("the page threw: {}", result["exceptionDetails"].dump());
  }
  const Json& value = result["result"];
  return value.contains("value") ? value["value"].dump() : "undefined";
}

bool Browser::WaitFor(const std::string& condition) {
  const auto deadline = Clock::now() + kAnswerTime;
  while (Clock::now() < deadline) {
    // Boolean() turns the condition into true or false, so an element that was found counts as
    // true. A condition that throws ends the wait with that error instead of being tried again.
    if (Evaluate("Boolean(" + condition + ")") == "true") return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

}  // namespace test
