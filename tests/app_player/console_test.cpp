#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <signal.h>

#include "kiln/system/text.h"
#include "support/browser.h"
#include "support/http_server.h"
#include "support/player_output.h"
#include "support/temp_folder.h"

// The built player with its debug console switched on by the hidden taps, driven from outside: by plain requests, and
// by its page in a headless browser.

namespace {

using namespace testing;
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

/// A request on a connection of its own, as sent; gives the status line's code and the body, or 0 when no answer came
/// within `seconds`.
std::pair<int, std::string> Ask(int port, const std::string& target, const std::string& host, int seconds = 20) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  timeval limit{seconds, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = fmt::format("GET {} HTTP/1.1\r\nHost: {}\r\nConnection: close\r\n\r\n", target, host);
    if (send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      for (ssize_t got; (got = recv(socket, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(got));
    }
  }
  close(socket);
  const size_t body = answer.find("\r\n\r\n");
  if (!answer.starts_with("HTTP/1.1 ") || body == std::string::npos) return {0, ""};
  return {std::stoi(answer.substr(9, 3)), answer.substr(body + 4)};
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

  /// Runs a line as the page would, and gives the status.
  int Run(int port, std::string_view line) {
    return Ask(port, "/console/run?command=" + PageEncoded(line), fmt::format("127.0.0.1:{}", port)).first;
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
  const auto [status, body] = Ask(port, "/console/run?command=" + PageEncoded("as rebound yes"), "evil.example");
  EXPECT_EQ(status, 403);
  EXPECT_THAT(Ask(port, "/console/run?command=" + PageEncoded("lp rebound"), "localhost").first, 200);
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

}  // namespace
