#include <fstream>

#include "host/debug/console.h"
#include "host/debug/console_server.h"
#include "kiln/graphics/screen.h"
#include "kiln/net/web_request.h"
#include "kiln/system/application.h"
#include "kiln/system/main_thread.h"
#include "kiln/system/preferences.h"
#include "kiln/ui/text/text.h"
#include "support/engine_test.h"
#include "support/http_server.h"

namespace plumwick {
namespace {

using namespace kiln;

class ConsoleServerTest : public test::EngineTest {
 protected:
  ConsoleServerTest() { Start(); }

  void Start() {
    server = ConsoleServer::Instance();
    server->StartServer(0, true);
    token = Request("/console/token", {}, std::nullopt, false)->Text();
  }

  std::string Url(const std::string& path) const { return fmt::format("http://127.0.0.1:{}{}", server->Port(), path); }

  /// With the token of this start, as the console's page sends it, unless `withToken` is false.
  std::shared_ptr<WebRequest> Request(const std::string& path, HttpHeaders headers = {},
                                      std::optional<std::string> body = std::nullopt, bool withToken = true) {
    if (withToken) headers["X-Console-Token"] = token;
    const auto request = WebRequest::Send({.url = Url(path), .body = std::move(body), .headers = std::move(headers)});
    EXPECT_TRUE(StepUntil([&] { return request->IsDone(); })) << path;
    return request;
  }

  std::shared_ptr<WebRequest> Upload(const std::string& name, const std::string& content, HttpHeaders headers = {},
                                     bool withToken = true) {
    const std::string body = fmt::format(
        "--edge\r\nContent-Disposition: form-data; name=\"filename\"\r\n\r\n{}\r\n"
        "--edge\r\nContent-Disposition: form-data; name=\"file\"; filename=\"x\"\r\nContent-Type: text/plain\r\n\r\n"
        "{}\r\n--edge--\r\n",
        name, content);
    headers["Content-Type"] = "multipart/form-data; boundary=edge";
    return Request("/upload", std::move(headers), body, withToken);
  }

  std::string Run(const std::string& line) {
    std::string encoded;
    for (const unsigned char c : line)
      encoded += std::isalnum(c) ? std::string(1, char(c)) : fmt::format("%25{:02X}", c);
    Request("/console/run?command=" + encoded);
    return Request("/console/out")->Text();
  }

  static void Write(const std::string& folder, const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(folder + "/" + name).parent_path());
    std::ofstream(folder + "/" + name) << text;
  }

  Ref<ConsoleServer> server;
  std::string token;
};

TEST_F(ConsoleServerTest, ServesItsPagesAndTheAppsFiles) {
  Write(Application::PersistentDataPath(), "notes/today.txt", "persistent");
  Write(Application::TemporaryCachePath(), "notes/cached.txt", "cached");
  Write(Application::PersistentDataPath(), "thing.bin", "binary");

  struct Case {
    std::string path;
    int status;
    std::string contains;
  };
  const Case cases[] = {
      {"/", 200, "console/out"},
      {"/upload.html", 200, "FormData"},
      {"/download/notes/today.txt", 200, "persistent"},
      {"/download/notes/cached.txt", 200, "cached"},
      {"/download/" + Application::PersistentDataPath() + "/notes/today.txt", 200, "persistent"},
      {"/download/" + Application::TemporaryCachePath() + "/notes/cached.txt", 200, "cached"},
      {"/notes/today.txt", 200, "persistent"},
      {"/thing.bin", 404, ""},
      {"/CONSOLE/OUT", 200, ""},
      {"/nowhere.html", 404, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto reply = Request(c.path);
    EXPECT_EQ(reply->Status(), c.status);
    EXPECT_THAT(reply->Text(), testing::HasSubstr(c.contains));
  }
  EXPECT_EQ(Request("/download/notes/today.txt")->Response().Header("Content-disposition").value_or(""),
            "attachment; filename=today.txt");
  EXPECT_EQ(Request("/console/out", {}, "posted")->Status(), 404);

  Write(Application::PersistentDataPath(), "index.html", "our own page");
  EXPECT_EQ(Request("/")->Text(), "our own page");
}

TEST_F(ConsoleServerTest, RefusesPathsThatLeaveItsFoldersAndPagesOfOtherSites) {
  Write(Application::PersistentDataPath() + "/..", "secret.txt", "secret");
  const std::string outside = Application::PersistentDataPath() + "/../secret.txt";
  for (const std::string& path :
       std::vector<std::string>{"/download/../secret.txt", "/download/%2e%2e/secret.txt", "/download/" + outside,
                                "/download/%252e%252e/secret.txt", "/download/..%5csecret.txt", "/..%2fsecret.txt"}) {
    SCOPED_TRACE(path);
    const auto reply = Request(path);
    EXPECT_NE(reply->Status(), 200);
    EXPECT_THAT(reply->Text(), testing::Not(testing::HasSubstr("secret")));
  }

  struct Case {
    HttpHeaders headers;
    int status;
  };
  const std::string self = fmt::format("http://127.0.0.1:{}", server->Port());
  const Case cases[] = {
      {{}, 200},
      {{{"Sec-Fetch-Site", "same-origin"}, {"Origin", self}}, 200},
      {{{"Sec-Fetch-Site", "cross-site"}}, 403},
      {{{"Sec-Fetch-Site", "same-site"}}, 403},
      {{{"Origin", "http://games.example"}}, 403},
      {{{"Origin", "null"}}, 403},
  };
  for (const Case& c : cases) EXPECT_EQ(Request("/console/run?command=help", c.headers)->Status(), c.status);
}

TEST_F(ConsoleServerTest, RunsCommandsFromThePageAndShowsLogTextAsText) {
  EXPECT_THAT(Run("as colour blue"), testing::HasSubstr("    added colour = blue"));
  EXPECT_EQ(Preferences::GetString("colour"), "blue");
  EXPECT_THAT(Run("lp colour"), testing::HasSubstr("    colour = blue"));
  EXPECT_THAT(Run("nothing"), testing::HasSubstr("command not found"));
  EXPECT_EQ(Request("/console/commandHistory?index=0")->Text(), "nothing");
  EXPECT_EQ(Request("/console/commandHistory?index=9")->Text(), "");
  EXPECT_EQ(Request("/console/commandHistory?index=4294967296")->Text(), "");
  Request("/console/run?command=as%20sum%201%2B1");
  EXPECT_EQ(Preferences::GetString("sum"), "1+1");
  EXPECT_EQ(Request("/console/complete?command=he")->Text(), "help ");

  LogError("<img src=x onerror=alert(1)> had an exception");
  const std::string output = Request("/console/out")->Text();
  EXPECT_THAT(output, testing::HasSubstr("<span class='Error'>&lt;img src=x onerror=alert(1)&gt; had an exception"));
  EXPECT_THAT(output, testing::Not(testing::HasSubstr("<img")));
  TakeErrors();
}

TEST_F(ConsoleServerTest, RunsWritesAndCompletesOnlyWithTheTokenOfThisStart) {
  // What a page of another site can make a browser send: no token, or one guessed.
  const auto attempts = [&](const HttpHeaders& headers) {
    return std::vector<int>{
        Request("/console/run?command=as%2520pwned%2520get", headers, std::nullopt, false)->Status(),
        Request("/console/run", headers, "as pwned post", false)->Status(),
        Request("/console/complete?command=he", headers, std::nullopt, false)->Status(),
        Upload("pwned.txt", "pwned", headers, false)->Status(),
    };
  };
  const std::string previous = token;
  server->Stop();
  Start();
  ASSERT_NE(token, previous) << "each start makes its own";
  ASSERT_EQ(token.size(), 64u);
  for (const std::string& wrong : {std::string(), std::string("guess"), previous, token.substr(1) + "0"}) {
    SCOPED_TRACE(wrong);
    HttpHeaders headers;
    if (!wrong.empty()) headers["X-Console-Token"] = wrong;
    EXPECT_THAT(attempts(headers), testing::Each(403));
  }
  EXPECT_FALSE(Preferences::HasKey("pwned"));
  EXPECT_FALSE(std::filesystem::exists(Application::PersistentDataPath() + "/pwned.txt"));
  EXPECT_THAT(Request("/console/run", {}, "help", false)->Text(), testing::HasSubstr("X-Console-Token"));
  EXPECT_THAT(Request("/console/out", {}, std::nullopt, false)->Text(), testing::Not(testing::HasSubstr("Commands:")))
      << "a refused completion logs nothing either";

  // Reading stays open; the token itself only to a page of the console's own origin.
  for (const char* path : {"/", "/console.js", "/upload.html", "/console/out", "/console/commandHistory?index=0"}) {
    EXPECT_EQ(Request(path, {}, std::nullopt, false)->Status(), 200) << path;
  }
  const auto answer = Request("/console/token", {}, std::nullopt, false);
  EXPECT_EQ(answer->Response().Header("Cross-Origin-Resource-Policy").value_or(""), "same-origin");
  EXPECT_EQ(answer->Response().Header("X-Content-Type-Options").value_or(""), "nosniff");
  EXPECT_EQ(Request("/console/token", {{"Origin", "http://games.example"}}, std::nullopt, false)->Status(), 403);

  EXPECT_EQ(Request("/console/run", {}, "as mine yes")->Status(), 200);
  EXPECT_EQ(Preferences::GetString("mine"), "yes");
}

TEST_F(ConsoleServerTest, RunsALineOfAnyLengthFromABodyAndTellsTheModeAndEachChangeOfTheOutput) {
  std::vector<std::string> ran;
  const auto runner = [&](std::string text) { return ran.push_back(text), "DONE"; };
  server->AddLuaStartAction(runner, runner, "LUA:");
  // Far beyond what fits in an address, doubly encoded as a page would.
  std::string chunk = "s = ''\n";
  for (int i = 0; i < 1500; ++i) chunk += "s = s .. '星'\n";
  const auto long_ = Request("/console/run", {{"Content-Type", "text/plain; charset=utf-8"}}, "luam " + chunk);
  EXPECT_EQ(long_->Status(), 200);
  EXPECT_EQ(long_->Response().Header("X-Console-Mode").value_or(""), "luam");
  EXPECT_THAT(ran, testing::ElementsAre(chunk.substr(0, chunk.size() - 1))) << "whole, with its line breaks";
  Request("/console/run", {}, "exit");
  EXPECT_EQ(Request("/console/out")->Response().Header("X-Console-Mode").value_or("none"), "");

  // A full buffer keeps its length when an entry of the same length replaces its oldest.
  for (int i = 0; i < 400; ++i) Console::Log("score=" + std::to_string(i % 10));
  const auto before = Request("/console/out");
  Console::Log("score=7");
  const auto after = Request("/console/out");
  EXPECT_NE(before->Response().Header("X-Console-Sequence"), after->Response().Header("X-Console-Sequence"));
}

TEST_F(ConsoleServerTest, UploadsLandInThePersistentFolderUnderASafeNameOrAreRefusedWithTheReason) {
  const std::string persistent = Application::PersistentDataPath();
  const auto stored = Upload("drop/note.txt", "uploaded");
  EXPECT_EQ(stored->Status(), 200);
  EXPECT_EQ(stored->Text(), "Received successfully: " + persistent + "/drop/note.txt");
  std::ifstream file(persistent + "/drop/note.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "uploaded");

  const auto zip = Upload("x.ZIP", "zip");
  EXPECT_EQ(zip->Status(), 200);
  EXPECT_THAT(zip->Text(), testing::StartsWith("Received successfully: " + persistent + "/x.ZIP"));
  EXPECT_THAT(zip->Text(), testing::HasSubstr("unzip callback not registered"));
  EXPECT_TRUE(std::filesystem::exists(persistent + "/x.ZIP"));

  Preferences::SetString("kept", "before");
  struct Case {
    std::string name;
    int status;
    std::string says;
  };
  const Case refused[] = {
      {"", 400, "names no file"},
      {std::string(256, 'n'), 400, "longer than the 255 bytes"},
      {"../outside.txt", 400, "leaves the persistent folder"},
      {"preferences.db", 400, "preferences' database"},
      {"./preferences.db-wal", 400, "preferences' database"},
      {"drop", 400, "drop is a folder"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    const auto answer = Upload(c.name, "refused");
    EXPECT_EQ(answer->Status(), c.status);
    EXPECT_THAT(answer->Text(), testing::HasSubstr(c.says));
  }
  EXPECT_FALSE(std::filesystem::exists(persistent + "/../outside.txt"));
  EXPECT_EQ(Preferences::GetString("kept"), "before");

  server->SetUploadLimit(1000);
  const auto large = Upload("large.bin", std::string(5000, 'x'));
  EXPECT_EQ(large->Status(), 413);
  EXPECT_THAT(large->Text(), testing::HasSubstr("upload limit"));
  EXPECT_EQ(Upload("small.bin", "fits")->Status(), 200);
  EXPECT_FALSE(std::filesystem::exists(persistent + "/large.bin"));
  for (const auto& entry : std::filesystem::directory_iterator(persistent)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".upload-")) << "no draft is left behind";
  }
}

TEST_F(ConsoleServerTest, StoppingReleasesARequestThatWaitsForTheMainThread) {
  // A line whose work waits for the main thread when the console stops never runs, and says so.
  bool hasRun = false;
  Console::RegisterCommand(
      "later", "runs on the main thread", [&](const std::vector<std::string>&) { hasRun = true; }, true);
  const auto later =
      WebRequest::Send({.url = Url("/console/run"), .body = "later", .headers = {{"X-Console-Token", token}}});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Console::Output().find("> later") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  server->Stop();
  EXPECT_TRUE(StepUntil([&] { return later->IsDone(); }));
  EXPECT_EQ(later->Status(), 503);
  EXPECT_FALSE(hasRun);
  Start();

  std::atomic<bool> isWaiting = false;
  Console::RegisterCommand(
      "wait", "waits for the main thread",
      [&](const std::vector<std::string>&) {
        isWaiting = true;
        ConsoleServer::Invoke([] {});
      },
      false);
  const auto request =
      WebRequest::Send({.url = Url("/console/run?command=wait"), .headers = {{"X-Console-Token", token}}});
  while (!isWaiting) std::this_thread::yield();
  server->Stop();
  EXPECT_FALSE(server->isStarted());
  EXPECT_TRUE(StepUntil([&] { return request->IsDone(); }));

  Start();
  Console::RegisterCommand(
      "halt", "stops the console from the main thread", [&](const std::vector<std::string>&) { server->Stop(); }, true);
  const auto halted =
      WebRequest::Send({.url = Url("/console/run?command=halt"), .headers = {{"X-Console-Token", token}}});
  EXPECT_TRUE(StepUntil([&] { return halted->IsDone(); }));
  EXPECT_EQ(halted->Status(), 200);
  EXPECT_FALSE(server->isStarted());

  std::atomic<bool> ran = false;
  bool ranOnMain = false;
  std::thread worker([&] {
    ConsoleServer::Invoke([&] {
      ranOnMain = IsMainThread();
      ran = true;
    });
  });
  EXPECT_TRUE(StepUntil([&] { return ran.load(); }));
  worker.join();
  EXPECT_TRUE(ranOnMain);

  for (const int port : {-1, 65536, 70000}) EXPECT_THROW(server->StartServer(port, false), Error) << port;
  EXPECT_FALSE(server->isStarted());
  server->StartServer(0, false);
  server->StartServer(0, false);
  EXPECT_TRUE(server->isRunning());
  EXPECT_EQ(Request("/console/out")->Status(), 200);
  Step();
  EXPECT_EQ(SceneObject::Find("ConsoleServer/ConsoleServerStatus/Text")->GetComponent<Text>()->text,
            "Console Server ：Running");
}

using ConsoleTest = test::EngineTest;

TEST_F(ConsoleTest, KeepsItsBuffersAndModesAsTyped) {
  for (int i = 0; i < 301; ++i) Console::Log(std::to_string(i));
  EXPECT_THAT(Console::Output(), testing::Not(testing::HasSubstr(" : 0\n")));
  for (int i = 0; i < 51; ++i) Console::Run("line" + std::to_string(i));
  EXPECT_EQ(Console::PreviousCommand(0), "line50");
  EXPECT_EQ(Console::PreviousCommand(49), "line1");
  EXPECT_EQ(Console::PreviousCommand(50), std::nullopt);

  Console::Run("clear");
  Console::Run("log 500");
  EXPECT_THAT(Console::Output(), testing::HasSubstr("Only support 300 lines log, wanna more please download log"));
  Console::Run("lp");
  EXPECT_THAT(Console::Output(), testing::HasSubstr("    need a key for inspecting"));

  Console::Run("lua");
  EXPECT_THAT(Console::Output(), testing::HasSubstr("Lua callback not registered"));
  std::vector<std::string> ran;
  const auto game = [&](std::string text) { return ran.push_back("game " + text), "DONE"; };
  ConsoleServer::Instance()->AddLuaStartAction({}, game, "LUA:");
  Console::Run("lua");
  EXPECT_THAT(Console::Output(), testing::HasSubstr("Lua main callback not registered"));
  EXPECT_EQ(Console::CurrentState(), Console::STATE_NONE);
  ConsoleServer::Instance()->AddLuaStartAction([&](std::string text) { return ran.push_back("main " + text), "DONE"; },
                                               game, "LUA:");
  Console::Run("lua");
  Console::Run(R"(print("lua rocks") -- lua inside)");
  Console::Run("lua y = 2");
  Console::Run("EXIT");
  Console::Run("luam x = 1");
  Console::Run("exit");
  EXPECT_EQ(Console::CurrentState(), Console::STATE_NONE);
  // Outside a mode the rest of the line is the Lua text, blanks and quotes and all.
  Console::Run(R"(lua   print("hi",  'there') )");
  EXPECT_EQ(Console::CurrentState(), Console::STATE_LUA) << "a line of Lua with the command enters the mode too";
  Console::Run("exit");
  EXPECT_THAT(ran, testing::ElementsAre(R"(game print("lua rocks") -- lua inside)", "game y = 2", "main x = 1",
                                        R"(game print("hi",  'there'))"));

  Console::Run("log -f");
  EXPECT_EQ(Console::CurrentState(), Console::STATE_TAIL);
  Console::LogCallback("the log of a log file", "", LogType::kLog);
  EXPECT_THAT(Console::Output(), testing::HasSubstr("<span class='Log'>the log of a log file</span>"));
  Console::Run("exit");
  EXPECT_EQ(Console::CurrentState(), Console::STATE_NONE);

  Console::LogCallback("LUA: from a script", "", LogType::kLog);
  Console::LogCallback("quiet", "", LogType::kLog);
  EXPECT_THAT(Console::Output(), testing::HasSubstr("<span class='Log'>LUA: from a script</span>"));
  EXPECT_THAT(Console::Output(), testing::Not(testing::HasSubstr("quiet")));
  // A script's error brings its own trace, which is shown; nothing else is added to a line.
  Console::LogCallback("boom exception", "stack traceback:\n\t[string \"chunk\"]:1: in main chunk", LogType::kError);
  EXPECT_THAT(Console::Output(), testing::HasSubstr("<span class='Error'>boom exception\nstack traceback:\n\t[string "
                                                    "&quot;chunk&quot;]:1: in main chunk</span>"));
  EXPECT_THROW(Console::RegisterCommand(" ", "", {}, false), Error);
}

TEST_F(ConsoleTest, CopiesAShippedFileFromAFolderOrAWebLocation) {
  const std::filesystem::path copy = Application::PersistentDataPath() + "/data/words.txt";
  const auto copied = [&] {
    std::ifstream file(copy);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  std::filesystem::create_directories(folder / "shipped/data");
  std::ofstream(folder / "shipped/data/words.txt") << "shipped words";
  Console::Run("getsfile WORDS");
  EXPECT_EQ(copied(), "shipped words");
  EXPECT_THAT(Console::Output(), testing::HasSubstr("/download/data/words.txt"));

  test::HttpServer server;
  server.ServeFolder("/shipped/", (folder / "shipped").string());
  options.shippedData = server.Url("/shipped");
  Restart();
  std::filesystem::remove(copy);
  Console::Run("getsfile data/words.txt");
  EXPECT_EQ(copied(), "shipped words");
  Console::Run("getsfile data/none.txt");
  EXPECT_FALSE(std::filesystem::exists(Application::PersistentDataPath() + "/data/none.txt"));
  EXPECT_THAT(Console::Output(), testing::Not(testing::HasSubstr("/download/data/none.txt")));
}

}  // namespace
}  // namespace plumwick
