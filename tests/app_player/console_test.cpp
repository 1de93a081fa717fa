#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <signal.h>

#include <fstream>

#include "kiln/system/text.h"
#include "support/browser.h"
#include "support/forwarding_proxy.h"
#include "support/http_server.h"
#include "support/player_output.h"
#include "support/temp_folder.h"

// The built player with its debug console switched on by the hidden taps, driven from outside: by plain requests, and
// by its page in a headless browser.

namespace {

using namespace testing;
using test::SendAll;
namespace fs = std::filesystem;

constexpr char kPortLine[] = "Starting Console Server on port : ";

/// The console's own switch on a 1280 x 720 screen: left, right, left, top, bottom, a tap each.
std::string ConsoleTaps() {
  constexpr std::pair<int, int> kPoints[] = {{0, 360}, {1280, 360}, {0, 360}, {640, 720}, {640, 0}};
  std::vector<std::string> taps;
  int frame = 150;
  for (const auto& [x, y] : kPoints) {
    taps.push_back(fmt::format(R"({{"frame": {}, "touch": "down", "x": {}, "y": {}}})", frame, x, y));
    taps.push_back(fmt::format(R"({{"frame": {}, "touch": "up", "x": {}, "y": {}}})", frame + 1, x, y));
    frame += 10;
  }
  return "[" + kiln::Join(taps, ", ") + "]";
}

/// A loopback connection to `port`, IPv4's or IPv6's, with a limit on each wait for an answer; -1 when it could not
/// connect. An IPv4 one comes from the loopback address `from`, so that a test can be two clients.
int Connect(int port, int seconds = 20, bool isIpv6 = false, const char* from = "127.0.0.1") {
  const int socket = ::socket(isIpv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
  timeval limit{seconds, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  inet_pton(AF_INET, from, &source.sin_addr);
  if (!isIpv6 && bind(socket, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
    close(socket);
    return -1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sockaddr_in6 address6{};
  address6.sin6_family = AF_INET6;
  address6.sin6_port = htons(static_cast<uint16_t>(port));
  address6.sin6_addr = in6addr_loopback;
  const bool isConnected = isIpv6 ? connect(socket, reinterpret_cast<sockaddr*>(&address6), sizeof address6) == 0
                                  : connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (isConnected) return socket;
  close(socket);
  return -1;
}

/// A multipart upload's body as the console's page sends it, around a file of `size` bytes that the caller sends.
struct UploadBody {
  std::string before, after;

  UploadBody(const std::string& name) {
    before = fmt::format(
        "--edge\r\nContent-Disposition: form-data; name=\"filename\"\r\n\r\n{}\r\n"
        "--edge\r\nContent-Disposition: form-data; name=\"file\"; filename=\"{}\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n",
        name, name);
    after = "\r\n--edge--\r\n";
  }

  std::string Head(const std::string& host, const std::string& more, uintmax_t size) const {
    return fmt::format(
        "POST /upload HTTP/1.1\r\nHost: {}\r\n{}Content-Type: multipart/form-data; boundary=edge\r\n"
        "Content-Length: {}\r\nConnection: close\r\n\r\n",
        host, more, before.size() + size + after.size());
  }
};

/// The status line's code and the body of what came back until the server closed, or 0 when nothing whole came.
std::pair<int, std::string> Answer(int socket) {
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = recv(socket, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(got));
  close(socket);
  const size_t body = answer.find("\r\n\r\n");
  if (!answer.starts_with("HTTP/1.1 ") || body == std::string::npos) return {0, ""};
  return {std::stoi(answer.substr(9, 3)), answer.substr(body + 4)};
}

/// A request on a connection of its own, as sent, with `more` header lines (each ending in CRLF).
std::pair<int, std::string> Ask(int port, const std::string& target, const std::string& host, int seconds = 20,
                                const std::string& more = {}, const char* from = "127.0.0.1") {
  const int socket = Connect(port, seconds, false, from);
  if (socket < 0) return {0, ""};
  const std::string request =
      fmt::format("GET {} HTTP/1.1\r\nHost: {}\r\n{}Connection: close\r\n\r\n", target, host, more);
  if (send(socket, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    close(socket);
    return {0, ""};
  }
  return Answer(socket);
}

/// The header that carries the console's token, as curl sends it.
std::string TokenHeader(int port) {
  return "X-Console-Token: " + Ask(port, "/console/token", fmt::format("127.0.0.1:{}", port)).second + "\r\n";
}

/// A connection that asks once, keeping it alive, and then says nothing more for as long as it lives.
class IdleConnection {
 public:
  explicit IdleConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    const std::string request = fmt::format("GET /console/out HTTP/1.1\r\nHost: 127.0.0.1:{}\r\n\r\n", port);
    send(socket_, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[4096];
    recv(socket_, buffer, sizeof buffer, 0);
  }
  IdleConnection(const IdleConnection&) = delete;
  ~IdleConnection() { close(socket_); }

 private:
  int socket_;
};

/// Encoded as the console's page encodes a line: as a URI component, and then once more.
std::string PageEncoded(std::string_view line) {
  std::string once;
  for (const unsigned char c : line) once += std::isalnum(c) ? std::string(1, char(c)) : fmt::format("%{:02X}", c);
  return kiln::ReplaceAll(once, "%", "%25");
}

class ConsoleInThePlayer : public Test {
 protected:
  ~ConsoleInThePlayer() override {
    if (child > 0 && waitpid(child, nullptr, WNOHANG) == 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  /// Starts the sample with the settings given, switches its console on and gives the port it listens on.
  int Start(const std::string& settings = "{}") {
    folder.Write("input.json", ConsoleTaps());
    folder.Write("settings.json", settings);
    child = test::LaunchPlayer(folder.Root(),
                               {"--headless", "--fixed-step", "--frames", "200000", "--settings",
                                (folder / "settings.json").string(), "--input", (folder / "input.json").string()});
    const std::optional<std::string> port = test::AwaitPlayerLine(child, folder.Root(), kPortLine);
    return port ? std::stoi(*port) : 0;
  }

  /// Runs a line as a plain client would, with the token, and gives the status.
  int Run(int port, std::string_view line) {
    return Ask(port, "/console/run?command=" + PageEncoded(line), fmt::format("127.0.0.1:{}", port), 20,
               TokenHeader(port))
        .first;
  }

  test::PlayerOutput Quit(int port) {
    Run(port, "luam Application.Quit(0)");
    Run(port, "Application.Quit(0)");
    const test::PlayerOutput run = test::FinishPlayer(child, folder.Root());
    child = 0;
    return run;
  }

  test::TempFolder folder;
  pid_t child = 0;
};

/// The events of that action that reached the server.
std::vector<std::string> BodiesOf(const test::HttpServer& server, std::string_view action) {
  std::vector<std::string> bodies;
  for (const auto& request : server.Requests("/track.do")) {
    if (request.body.find(fmt::format(R"("action":"{}")", action)) != std::string::npos) bodies.push_back(request.body);
  }
  return bodies;
}

bool AwaitBodies(const test::HttpServer& server, std::string_view action, size_t count) {
  for (int i = 0; i < 1200 && BodiesOf(server, action).size() < count; ++i) usleep(50'000);
  return BodiesOf(server, action).size() >= count;
}

TEST_F(ConsoleInThePlayer, AGameEndAtAQuitReachesTheTrackerAtOnceOrAtTheNextStartAndTheDeviceIsTheDrivers) {
  test::HttpServer server;
  server.On("/track.do", {.body = "ok"});
  const std::string settings = fmt::format(R"({{"TrackingServer": "{}", "ConsolePort": 0}})", server.Url());
  constexpr char kStartAGame[] = "luam BrightfoldHelper.Init('kids', 'secret') BFUtils.Instance:StartGame('paint')";

  int port = Start(settings);
  ASSERT_GT(port, 0);
  EXPECT_EQ(Run(port, kStartAGame), 200);
  ASSERT_TRUE(AwaitBodies(server, "deviceinfo", 1));
  const test::PlayerOutput first = Quit(port);
  EXPECT_EQ(first.exitCode, 0) << first.err;
  ASSERT_THAT(BodiesOf(server, "gameEnd"), SizeIs(1)) << "it arrived before the program ended";
  EXPECT_THAT(BodiesOf(server, "gameEnd")[0], HasSubstr(R"("v2":"paint","v3":"","v4":"{}")"));

  // The facts of the driver that drew the run, which the player names as it starts: the renderer, OpenGL ES 3 with
  // ETC2 and EAC (codes 41 to 47), and the texture size that it allows.
  std::string renderer;
  for (const std::string& line : kiln::Split(first.out, "\n")) {
    if (line.starts_with("Graphics: ")) renderer = line.substr(line.find(" on ") + 4);
  }
  ASSERT_FALSE(renderer.empty());
  const std::string device = BodiesOf(server, "deviceinfo")[0];
  EXPECT_THAT(device, HasSubstr(R"("v4":")" + renderer + R"(","v5":")"));
  EXPECT_THAT(device, HasSubstr(R"("v6":"OpenGLES3")"));
  EXPECT_THAT(device, HasSubstr("|29-"));
  EXPECT_THAT(device, Not(HasSubstr(R"("v8":"0|)")));

  // A server that refuses: the end of the run keeps the event, and the next start sends it.
  server.On("/track.do", {.status = 503, .body = "busy"});
  port = Start(settings);
  ASSERT_GT(port, 0);
  Run(port, kStartAGame);
  const size_t refused = server.Requests("/track.do").size();
  const test::PlayerOutput second = Quit(port);
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_GT(server.Requests("/track.do").size(), refused) << "it was tried at the end";

  server.On("/track.do", {.body = "ok"});
  port = Start(settings);
  ASSERT_GT(port, 0);
  Run(port, "luam BrightfoldHelper.Init('kids', 'secret')");
  EXPECT_TRUE(AwaitBodies(server, "gameEnd", 3)) << "the second run's, sent by the third";
  Quit(port);
}

TEST_F(ConsoleInThePlayer, AnswersOnlyItsOwnNamesAndNoClientWaitsForAnothersIdleConnection) {
  const int port = Start(R"({"ConsolePort": 0})");
  ASSERT_GT(port, 0);
  char own[256] = {};
  gethostname(own, sizeof own - 1);
  struct Case {
    std::string host;
    int status;
  };
  const Case cases[] = {
      {fmt::format("127.0.0.1:{}", port), 200},
      {fmt::format("localhost:{}", port), 200},
      {"LOCALHOST", 200},
      {fmt::format("[::1]:{}", port), 200},
      {own, 200},
      {"evil.example", 403},
      {fmt::format("evil.example:{}", port), 403},
      {"127.0.0.1.evil.example", 403},
      {"", 403},
  };
  for (const Case& c : cases) EXPECT_EQ(Ask(port, "/console/out", c.host).first, c.status) << c.host;
  // Every interface, the IPv6 ones too.
  const int overIpv6 = Connect(port, 20, true);
  ASSERT_GE(overIpv6, 0);
  SendAll(overIpv6, fmt::format("GET /console/out HTTP/1.1\r\nHost: [::1]:{}\r\nConnection: close\r\n\r\n", port));
  EXPECT_EQ(Answer(overIpv6).first, 200);
  const auto [status, body] =
      Ask(port, "/console/run?command=" + PageEncoded("as rebound yes"), "evil.example", 20, TokenHeader(port));
  EXPECT_EQ(status, 403);
  EXPECT_THAT(Run(port, "lp rebound"), 200);
  EXPECT_THAT(Ask(port, "/console/out", "localhost").second, HasSubstr("has not a key: rebound"))
      << "the refused line never ran";

  // Before, one worker kept each idle connection for five seconds while every other client waited.
  std::vector<std::unique_ptr<IdleConnection>> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<IdleConnection>(port));
  EXPECT_EQ(Ask(port, "/console/out", "localhost", 3).first, 200) << "answered beside the idle connections";
  idle.clear();
  Quit(port);
}

TEST_F(ConsoleInThePlayer, ThePageInABrowserShowsPlainLinesRunsLuaAsTypedAndLinksWhereItWasOpened) {
  test::Browser browser;
  if (!browser.IsUp()) GTEST_SKIP() << "Chromium is needed";
  const int port = Start(R"({"ConsolePort": 0})");
  ASSERT_GT(port, 0);
  folder.Write("data/persistent/notes/found.txt", "the file's own words");
  const std::string page = fmt::format("http://localhost:{}", port);
  browser.Open(page + "/");
  EXPECT_THAT(browser.Evaluate("document.querySelector('meta[name=viewport]').content"),
              HasSubstr("width=device-width"));

  const auto type = [&](const std::string& text) {
    browser.Evaluate(fmt::format(R"(line.value = {}; line.dispatchEvent(new Event("input"));
        line.dispatchEvent(new KeyboardEvent("keydown", {{key: "Enter"}})))",
                                 nlohmann::json(text).dump()));
  };
  // The log's lines are the output's spans; what was typed is not in one.
  const auto spans = [](const std::string& text) {
    return fmt::format(
        "[...document.querySelectorAll('#output span')].map((s) => s.textContent).find((t) => "
        "t.includes({}))",
        nlohmann::json(text).dump());
  };
  const auto spanWith = [&](const std::string& text) { return browser.Evaluate(spans(text) + " || ''"); };

  type(R"(luam print("hi there"))");
  ASSERT_TRUE(browser.WaitFor(spans("LUA: hi there")));
  EXPECT_EQ(spanWith("LUA: hi there"), R"("LUA: hi there")") << "the message alone, no trace of native calls";

  // The mode is the main app's Lua now: the line is Lua as it stands.
  type("error('boom')");
  ASSERT_TRUE(browser.WaitFor(spans("boom")));
  const std::string failure = spanWith("boom");
  EXPECT_THAT(failure, HasSubstr("stack traceback:")) << "a script's error shows where in the script";
  EXPECT_THAT(failure, Not(HasSubstr("[0x"))) << "and no native frames";
  type("exit");

  type("getpfile found.txt");
  ASSERT_TRUE(browser.WaitFor("document.querySelector('#output a[href*=\"found.txt\"]')"))
      << browser.Evaluate("output.textContent");
  EXPECT_EQ(browser.Evaluate("document.querySelector('#output a[href*=\"found.txt\"]').href"),
            nlohmann::json(page + "/download/notes/found.txt").dump());
  EXPECT_EQ(browser.Evaluate("fetch(document.querySelector('#output a[href*=\"found.txt\"]').href)"
                             ".then((answer) => answer.text())"),
            R"("the file's own words")");

  // The newest line comes back with the up key; an answer that comes after the line was changed is left out.
  browser.Evaluate(R"(line.dispatchEvent(new KeyboardEvent("keydown", {key: "ArrowUp"})))");
  EXPECT_TRUE(browser.WaitFor("line.value === 'getpfile found.txt'"));
  browser.Evaluate(R"(line.dispatchEvent(new KeyboardEvent("keydown", {key: "Escape"})))");
  browser.Call("Fetch.enable",
               {{"patterns", test::Browser::Json::array({test::Browser::Json{{"urlPattern", "*commandHistory*"}}})}});
  browser.Evaluate(R"(line.dispatchEvent(new KeyboardEvent("keydown", {key: "ArrowUp"})))");
  const std::optional<test::Browser::Json> held = browser.NextEvent("Fetch.requestPaused");
  ASSERT_TRUE(held);
  browser.Evaluate(R"(line.value = "typed meanwhile"; line.dispatchEvent(new Event("input")))");
  browser.Call("Fetch.continueRequest", {{"requestId", (*held)["params"]["requestId"]}});
  browser.Call("Fetch.disable");
  browser.Evaluate("new Promise((done) => setTimeout(done, 500))");
  EXPECT_EQ(browser.Evaluate("line.value"), R"("typed meanwhile")");
  Quit(port);
}

/// The private address that a tester opens the console at, and a second site's, neither of which exists: the browser
/// reaches both through a proxy of the test's own on the loopback.
constexpr char kDevice[] = "192.168.77.1";
constexpr char kOtherSite[] = "192.168.77.2";

int PortOf(const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); }

/// What a page of another site does to reach the console at `device`: each writes a preference of its own name.
std::string AnotherSitesPage(const std::string& device) {
  return kiln::ReplaceAll(R"page(<!DOCTYPE html><title>games</title>
<script>window.seen = []; window.onerror = (message) => { window.seen.push(String(message)); };</script>
<script src="http://DEVICE/console/token"></script>
<link rel="stylesheet" href="http://DEVICE/console/token">
<style>@import url("http://DEVICE/console/token");</style>
<link rel="prefetch" href="http://DEVICE/console/token">
<img src="http://DEVICE/console/token" onerror="window.seen.push('img ' + this.naturalWidth)">
<img src="http://DEVICE/console/run?command=as%2520img%2520yes">
<script src="http://DEVICE/console/run?command=as%2520script%2520yes"></script>
<iframe src="http://DEVICE/console/run?command=as%2520frame%2520yes"></iframe>
<iframe name="sink"></iframe>
<form id="form" method="POST" action="http://DEVICE/console/run" enctype="text/plain" target="sink">
  <input name="as form yes" value="">
</form>
<script>
  fetch("http://DEVICE/console/run?command=as%2520nocors%2520yes", { mode: "no-cors" });
  fetch("http://DEVICE/console/run", { method: "POST", mode: "no-cors", body: "as nocorspost yes" });
  fetch("http://DEVICE/console/run", { method: "POST", headers: { "X-Console-Token": "guess" }, body: "as preflight yes" })
    .catch(() => {});
  window.stolen = fetch("http://DEVICE/console/token").then((answer) => answer.text(), () => "unread");
  document.getElementById("form").submit();
</script>)page",
                          "DEVICE", device);
}

TEST_F(ConsoleInThePlayer, NoPageOfAnotherSiteRunsAnythingThroughTheTestersBrowserWhileTheConsolesOwnPageDoes) {
  const int port = Start(R"({"ConsolePort": 0})");
  ASSERT_GT(port, 0);
  const std::string device = fmt::format("{}:{}", kDevice, port);

  // What a browser sends for such a page to a plain-http private address: no Origin, no Sec-Fetch-*, its Referer.
  const std::string referer = fmt::format("Referer: http://{}/\r\n", kOtherSite);
  for (const std::string& target :
       {"/console/run?command=" + PageEncoded("as raw yes"), std::string("/console/complete?command=he")}) {
    const auto [status, body] = Ask(port, target, device, 20, referer);
    EXPECT_EQ(status, 403) << target;
    EXPECT_THAT(body, HasSubstr("X-Console-Token")) << "the answer says what is missing";
  }
  const UploadBody upload("raw.txt");
  const int uploading = Connect(port);
  SendAll(uploading, upload.Head(device, referer, 3) + upload.before + "raw" + upload.after);
  EXPECT_EQ(Answer(uploading).first, 403);
  EXPECT_FALSE(fs::exists(folder / "data/persistent/raw.txt"));

  test::Browser probe;
  if (!probe.IsUp()) GTEST_SKIP() << "Chromium is needed";
  test::HttpServer other;
  other.On("/", {.body = AnotherSitesPage(device), .headers = {{"Content-Type", "text/html"}}});
  test::ForwardingProxy proxy({{device, port}, {kOtherSite, PortOf(other.Url())}});
  test::Browser browser({"--proxy-server=http://" + proxy.Address()});
  const auto consoleHeads = [&] {
    std::vector<std::string> heads;
    for (const std::string& head : proxy.Heads()) {
      if (head.find("Host: " + device) != std::string::npos) heads.push_back(head);
    }
    return heads;
  };
  browser.Open(fmt::format("http://{}/", kOtherSite));
  EXPECT_EQ(browser.Evaluate("window.stolen"), R"("unread")");
  // What the page can learn of the token as a script, a style sheet, an import, a prefetch or an image: errors and
  // the rules that it is allowed to see.
  const std::string learnt = browser.Evaluate(R"(JSON.stringify([window.seen, [...document.styleSheets].map((sheet) => {
    try { return [...sheet.cssRules].map((rule) => rule.cssText).join(" "); }
    catch (refused) { return "refused"; } })]))");
  const std::string token = TokenHeader(port).substr(std::string_view("X-Console-Token: ").size(), 64);
  EXPECT_THAT(learnt, Not(HasSubstr(token))) << learnt;
  browser.Evaluate(fmt::format("location.href = 'http://{}/console/run?command=as%2520nav%2520yes'", device));
  // img, script, iframe, the form, two no-cors fetches, the preflight and the navigation all reached the console.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (consoleHeads().size() < 9 && std::chrono::steady_clock::now() < deadline) usleep(20'000);
  const std::vector<std::string> heads = consoleHeads();
  ASSERT_GE(heads.size(), 9u) << kiln::Join(heads, "\n");
  const auto image = std::find_if(heads.begin(), heads.end(),
                                  [](const std::string& head) { return head.find("as%2520img") != std::string::npos; });
  ASSERT_NE(image, heads.end());
  EXPECT_THAT(*image, Not(HasSubstr("Origin:")));
  EXPECT_THAT(*image, Not(HasSubstr("Sec-Fetch-")));
  EXPECT_THAT(*image, HasSubstr(referer));

  // The console's own page, at the same address, in the same browser, still works.
  browser.Open(fmt::format("http://{}/", device));
  browser.Evaluate(R"(line.value = "as mine yes"; line.dispatchEvent(new KeyboardEvent("keydown", {key: "Enter"})))");
  EXPECT_TRUE(browser.WaitFor("output.textContent.includes('added mine = yes')"))
      << browser.Evaluate("output.textContent");

  for (const char* key : {"raw", "img", "script", "frame", "form", "nocors", "nocorspost", "preflight", "nav"}) {
    Run(port, fmt::format("lp {}", key));
  }
  const std::string output = Ask(port, "/console/out", "localhost").second;
  for (const char* key : {"raw", "img", "script", "frame", "form", "nocors", "nocorspost", "preflight", "nav"}) {
    EXPECT_THAT(output, HasSubstr(fmt::format("has not a key: {}", key))) << "nothing of the other site ran";
  }
  Quit(port);
}

/// Connections that send a byte at a time, too often for a pause to end them, until the console closes them.
class Dawdlers {
 public:
  /// Each sends `text` from its start, one byte every `pace`.
  Dawdlers(int port, int count, const std::string& text) : text_(text) {
    for (int i = 0; i < count; ++i) sockets_.push_back(Connect(port));
    thread_ = std::thread([this] { Dawdle(); });
  }
  Dawdlers(const Dawdlers&) = delete;
  ~Dawdlers() {
    isStopping_ = true;
    thread_.join();
    for (const int socket : sockets_) close(socket);
  }

  /// How long each lasted, once all were closed by the console; nothing when they were not within a minute.
  std::optional<std::vector<double>> AwaitClosed() {
    thread_.join();
    thread_ = std::thread([] {});
    if (lasted_.size() < sockets_.size()) return std::nullopt;
    return lasted_;
  }

  /// Each has sent a few bytes, or has been turned away.
  bool HaveStarted() const { return passes_ >= 3; }

 private:
  void Dawdle() {
    constexpr auto kPace = std::chrono::milliseconds(100);
    constexpr auto kLongest = std::chrono::minutes(1);
    const auto start = std::chrono::steady_clock::now();
    std::vector<bool> closed(sockets_.size(), false);
    for (size_t at = 0; !isStopping_ && lasted_.size() < sockets_.size(); ++at) {
      if (std::chrono::steady_clock::now() - start > kLongest) return;
      for (size_t i = 0; i < sockets_.size(); ++i) {
        if (closed[i]) continue;
        pollfd watched{sockets_[i], POLLIN, 0};
        char answer[4096];
        const bool hasEnded = (poll(&watched, 1, 0) > 0 && recv(sockets_[i], answer, sizeof answer, 0) <= 0) ||
                              send(sockets_[i], &text_[at % text_.size()], 1, MSG_NOSIGNAL) != 1;
        if (hasEnded) {
          closed[i] = true;
          lasted_.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
      }
      ++passes_;
      std::this_thread::sleep_for(kPace);
    }
  }

  std::string text_;
  std::vector<int> sockets_;
  std::vector<double> lasted_;
  std::atomic<size_t> passes_ = 0;
  std::atomic<bool> isStopping_ = false;
  std::thread thread_;
};

TEST_F(ConsoleInThePlayer, ClientsThatDawdleAreCutOffWithinSecondsAndNeverHoldUpAnother) {
  const int port = Start(R"({"ConsolePort": 0})");
  ASSERT_GT(port, 0);
  const std::string host = fmt::format("127.0.0.1:{}", port);
  const std::string token = TokenHeader(port);
  // Heads that never end, and bodies that come at ten bytes a second: eight in all, as many as one address may hold.
  Dawdlers heads(port, 4,
                 fmt::format("GET /console/out HTTP/1.1\r\nHost: {}\r\nX-Padding: {}", host, std::string(8000, 'a')));
  Dawdlers bodies(port, 4,
                  fmt::format("POST /console/run HTTP/1.1\r\nHost: {}\r\n{}Content-Length: 100000\r\n\r\n{}", host,
                              token, std::string(100000, 'b')));
  while (!heads.HaveStarted() || !bodies.HaveStarted()) usleep(10'000);
  EXPECT_EQ(Ask(port, "/console/out", host, 3, {}, "127.0.0.2").first, 200) << "answered while they dawdle";

  // Before, each could have lasted two hours.
  for (Dawdlers* dawdlers : {&heads, &bodies}) {
    const std::optional<std::vector<double>> lasted = dawdlers->AwaitClosed();
    ASSERT_TRUE(lasted) << "every one was closed";
    EXPECT_THAT(*lasted, Each(Lt(15.0)));
  }

  // Before, a hundred of them held up every other client for their deadlines in turn, twenty seconds and more.
  Dawdlers crowd(port, 100, fmt::format("GET /console/out HTTP/1.1\r\nHost: {}\r\nX-Padding: ", host));
  while (!crowd.HaveStarted()) usleep(10'000);
  // One address holds eight workers at most: another client's request is answered at once however many it opens.
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(Ask(port, "/console/out", host, 15, {}, "127.0.0.2").first, 200);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(), 2.0);
  // Until they are gone, this address's own requests, the quit among them, are turned away.
  EXPECT_TRUE(crowd.AwaitClosed());
  Quit(port);
}

/// How much the player may grow while a gigabyte arrives: far less than the file, which it once held twice.
#ifdef __SANITIZE_ADDRESS__
// The address checker holds freed blocks back before it reuses them, 256 MB of them by default.
constexpr double kUploadGrowthAllowed = 100.0 + 256.0;
#else
constexpr double kUploadGrowthAllowed = 100.0;
#endif

/// The resident memory of a process, in megabytes.
double ResidentMegabytes(pid_t process) {
  std::ifstream status(fmt::format("/proc/{}/status", process));
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

TEST_F(ConsoleInThePlayer, ALargeUploadGoesToDiskAsItArrivesWhileTheGameKeepsDrawing) {
  const int port = Start(R"({"ConsolePort": 0})");
  ASSERT_GT(port, 0);
  const std::string host = fmt::format("127.0.0.1:{}", port);
  const std::string token = TokenHeader(port);
  Run(port, "luam");

  // More than the disk has is refused before a byte of the file is read.
  const UploadBody huge("huge.bin");
  const int refusing = Connect(port);
  SendAll(refusing, huge.Head(host, token, uintmax_t{1} << 50) + huge.before);
  const auto [refusedStatus, refusal] = Answer(refusing);
  EXPECT_EQ(refusedStatus, 413);
  EXPECT_THAT(refusal, HasSubstr("the free space"));

  // The game's frame counter and the player's memory, sampled through the console while the file arrives.
  std::atomic<bool> isUploading = true;
  struct Sample {
    double seconds;
    int frame;
    double megabytes;
  };
  std::vector<Sample> samples;
  const double before = ResidentMegabytes(child);
  std::thread sampler([&] {
    const auto start = std::chrono::steady_clock::now();
    while (isUploading) {
      Run(port, "print('frame ' .. Time.frameCount)");
      const std::string output = Ask(port, "/console/out", host).second;
      const size_t at = output.rfind("LUA: frame ");
      if (at == std::string::npos) continue;
      samples.push_back({std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                         std::stoi(output.substr(at + 11)), ResidentMegabytes(child)});
    }
  });
  constexpr uintmax_t kSize = uintmax_t{1} << 30;
  const UploadBody large("large.bin");
  const int uploading = Connect(port, 120);
  bool isSent = SendAll(uploading, large.Head(host, token, kSize) + large.before);
  const std::string piece(1 << 20, 'x');
  for (uintmax_t sent = 0; isSent && sent < kSize; sent += piece.size()) isSent = SendAll(uploading, piece);
  isSent = isSent && SendAll(uploading, large.after);
  const auto [status, answer] = Answer(uploading);
  isUploading = false;
  sampler.join();

  EXPECT_TRUE(isSent);
  EXPECT_EQ(status, 200) << answer;
  EXPECT_THAT(answer, HasSubstr("Received successfully: "));
  EXPECT_EQ(fs::file_size(folder / "data/persistent/large.bin"), kSize);
  ASSERT_GE(samples.size(), 3u) << "the main thread answered all along";
  double longestGap = 0, most = before;
  for (size_t i = 1; i < samples.size(); ++i) {
    longestGap = std::max(longestGap, samples[i].seconds - samples[i - 1].seconds);
    most = std::max(most, samples[i].megabytes);
  }
  EXPECT_GT(samples.back().frame, samples.front().frame) << "frames were drawn all along";
  EXPECT_LT(longestGap, 2.0) << "before, the game froze for seconds";
  EXPECT_LT(most - before, kUploadGrowthAllowed) << "before, it held the whole file twice";
  Run(port, "exit");
  Quit(port);
}

/// Sends an upload of `size` bytes on a connection of its own, stopping as soon as the console answers, and gives the
/// answer.
std::pair<int, std::string> UploadOf(int port, const std::string& name, uintmax_t size) {
  const std::string host = fmt::format("127.0.0.1:{}", port);
  const UploadBody body(name);
  const int socket = Connect(port, 120);
  bool isSent = SendAll(socket, body.Head(host, TokenHeader(port), size) + body.before);
  const std::string piece(1 << 20, 'u');
  for (uintmax_t sent = 0; isSent && sent < size; sent += piece.size()) {
    pollfd answered{socket, POLLIN, 0};
    if (poll(&answered, 1, 0) > 0) break;
    isSent = SendAll(socket, std::string_view(piece).substr(0, std::min<uintmax_t>(piece.size(), size - sent)));
  }
  if (isSent) SendAll(socket, body.after);
  return Answer(socket);
}

TEST_F(ConsoleInThePlayer, UploadsSideBySideStopAtTheSpaceKeptFreeRatherThanFillTheDisk) {
  // The persistent folder on a small disk of its own.
  const fs::path data = folder / "data";
  fs::create_directories(data);
  if (geteuid() != 0 || mount("tmpfs", data.c_str(), "tmpfs", 0, "size=160m") != 0) {
    GTEST_SKIP() << "a small disk of the test's own needs a tmpfs";
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{data};
  const int port = Start(R"({"ConsolePort": 0})");
  ASSERT_GT(port, 0);

  // Each fits the 96 MB that the disk has beyond the 64 MB kept free; the two together do not, nor does the disk.
  constexpr uintmax_t kSize = uintmax_t{90} << 20;
  std::atomic<bool> isUploading = true;
  std::atomic<uintmax_t> leastFree = UINTMAX_MAX;
  std::thread watcher([&] {
    while (isUploading) {
      leastFree = std::min<uintmax_t>(leastFree, fs::space(data).available);
      usleep(1000);
    }
  });
  std::pair<int, std::string> answers[2];
  std::thread second([&] { answers[1] = UploadOf(port, "second.bin", kSize); });
  answers[0] = UploadOf(port, "first.bin", kSize);
  second.join();
  isUploading = false;
  watcher.join();

  int refused = 0;
  for (const auto& [status, text] : answers) {
    EXPECT_THAT(status, AnyOf(200, 413)) << text;
    if (status == 413) {
      ++refused;
      EXPECT_THAT(text, HasSubstr("64 MB kept free"));
    }
  }
  EXPECT_GE(refused, 1);
  EXPECT_GT(leastFree, uintmax_t{60} << 20) << "before, the second found the disk full, as did the game";
  for (const auto& entry : fs::directory_iterator(data / "persistent")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".upload-")) << "no draft is left behind";
  }
  Quit(port);
}

TEST_F(ConsoleInThePlayer, APortOutsideTheRangeIsRefusedWhenTheSettingsAreRead) {
  folder.Write("settings.json", R"({"ConsolePort": 70000})");
  const pid_t player = test::LaunchPlayer(
      folder.Root(), {"--headless", "--frames", "5", "--settings", (folder / "settings.json").string()});
  const test::PlayerOutput run = test::FinishPlayer(player, folder.Root());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, HasSubstr("settings.json"));
  EXPECT_THAT(run.err, HasSubstr("ConsolePort: 70000 is not a port"));
}

TEST_F(ConsoleInThePlayer, ThePageShowsTheModeKeepsAChunksLinesFollowsAFullOutputAndLinksEveryName) {
  test::Browser browser;
  if (!browser.IsUp()) GTEST_SKIP() << "Chromium is needed";
  const int port = Start(R"({"ConsolePort": 0})");
  ASSERT_GT(port, 0);
  folder.Write("data/persistent/odd #1?.txt", "odd");
  folder.Write("data/persistent/caf\xe9.txt", "latin");
  browser.Open(fmt::format("http://localhost:{}/", port));
  const auto type = [&](const std::string& text) {
    browser.Evaluate(
        fmt::format(R"(line.value = {}; line.dispatchEvent(new KeyboardEvent("keydown", {{key: "Enter"}})))",
                    nlohmann::json(text).dump()));
  };
  const std::string lastSpan = "[...document.querySelectorAll('#output span')].pop()?.textContent";

  type("luam");
  EXPECT_TRUE(browser.WaitFor("prompt.textContent === 'luam >'"));
  // A pasted chunk keeps its line breaks.
  type("local x = 40\nx = x + 2\nprint('sum ' .. x)");
  EXPECT_TRUE(browser.WaitFor("output.textContent.includes('LUA: sum 42')")) << browser.Evaluate(lastSpan);
  // Once the buffer is full, an entry as long as the one that drops out still shows.
  type("for i = 1, 400 do print('score=' .. i % 10) end");
  ASSERT_TRUE(browser.WaitFor(lastSpan + " === 'LUA: score=0'")) << browser.Evaluate(lastSpan);
  type("print('score=7')");
  EXPECT_TRUE(browser.WaitFor(lastSpan + " === 'LUA: score=7'")) << browser.Evaluate(lastSpan);
  type("exit");
  EXPECT_TRUE(browser.WaitFor("prompt.textContent === '>'"));
  // A line that the console refuses says why, under the output.
  browser.Evaluate(R"(line.value = "as big " + "x".repeat(1100000);
      line.dispatchEvent(new KeyboardEvent("keydown", {key: "Enter"})))");
  EXPECT_TRUE(browser.WaitFor("document.getElementById('failure')?.textContent.startsWith('413: Refused')"));

  // Each file of a listing downloads through its link, whatever its name holds, and so does the web address after it.
  type("pdirs");
  type("getpfile odd");
  ASSERT_TRUE(
      browser.WaitFor("[...document.querySelectorAll('#output a')].some((a) => a.href.includes('/download/odd'))"));
  const auto fetched = [&](const std::string& condition) {
    return browser.Evaluate(
        fmt::format("Promise.all([...document.querySelectorAll('#output a')].filter((a) => {}).map((a) => "
                    "fetch(a.href).then((answer) "
                    "=> answer.text())))",
                    condition));
  };
  EXPECT_EQ(fetched("a.textContent.endsWith('odd #1?.txt')"), R"(["odd"])");
  EXPECT_EQ(fetched("a.textContent.endsWith('caf\\uFFFD.txt')"), R"(["latin"])");
  EXPECT_EQ(fetched("a.textContent.startsWith('http')"), R"(["odd"])");

  // At a phone's narrowest, the upload's answer stays on the screen.
  constexpr int kNarrowest = 320;
  browser.Call("Emulation.setDeviceMetricsOverride",
               {{"width", kNarrowest}, {"height", 640}, {"deviceScaleFactor", 1}, {"mobile", true}});
  const std::string name = "a-rather-long-name-of-a-file-that-a-tester-uploads-from-the-phone-in-hand.txt";
  folder.Write(name, "from the phone");
  browser.Open(fmt::format("http://localhost:{}/upload.html", port));
  const test::Browser::Json document = browser.Call("DOM.getDocument");
  const test::Browser::Json input =
      browser.Call("DOM.querySelector", {{"nodeId", document["root"]["nodeId"]}, {"selector", "#file"}});
  browser.Call("DOM.setFileInputFiles",
               {{"nodeId", input["nodeId"]}, {"files", test::Browser::Json::array({(folder / name).string()})}});
  browser.Evaluate("document.querySelector('button[type=submit]').click()");
  ASSERT_TRUE(browser.WaitFor("answer.textContent.startsWith('Received successfully')"))
      << browser.Evaluate("answer.textContent");
  EXPECT_EQ(fs::file_size(folder / "data/persistent" / name), 14u);
  EXPECT_EQ(browser.Evaluate("document.documentElement.scrollWidth"), std::to_string(kNarrowest));
  EXPECT_EQ(browser.Evaluate(fmt::format("answer.getBoundingClientRect().right <= {}", kNarrowest)), "true");
  Quit(port);
}

}  // namespace
