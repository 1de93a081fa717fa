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
  ConsoleServerTest() {
    server = ConsoleServer::Instance();
    server->StartServer(0, true);
  }

  std::string Url(const std::string& path) const { return fmt::format("http://127.0.0.1:{}{}", server->Port(), path); }

  std::shared_ptr<WebRequest> Request(const std::string& path, HttpHeaders headers = {},
                                      std::optional<std::string> body = std::nullopt) {
    const auto request = WebRequest::Send({.url = Url(path), .body = std::move(body), .headers = std::move(headers)});
    EXPECT_TRUE(StepUntil([&] { return request->IsDone(); })) << path;
    return request;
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

TEST_F(ConsoleServerTest, UploadsLandInThePersistentFolderUnderASafeName) {
  const auto upload = [&](const std::string& name) {
    const std::string body = fmt::format(
        "--edge\r\nContent-Disposition: form-data; name=\"filename\"\r\n\r\n{}\r\n"
        "--edge\r\nContent-Disposition: form-data; name=\"file\"; filename=\"x\"\r\nContent-Type: text/plain\r\n\r\n"
        "uploaded\r\n--edge--\r\n",
        name);
    return Request("/upload", {{"Content-Type", "multipart/form-data; boundary=edge"}}, body);
  };
  const auto stored = upload("drop/note.txt");
  EXPECT_EQ(stored->Status(), 200);
  EXPECT_THAT(stored->Text(), testing::StartsWith("Received successfully: "));
  std::ifstream file(Application::PersistentDataPath() + "/drop/note.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "uploaded");

  EXPECT_EQ(upload("pack.ZIP")->Text(), "unzip callback not registered");
  EXPECT_EQ(upload("../outside.txt")->Status(), 400);
  EXPECT_FALSE(std::filesystem::exists(Application::PersistentDataPath() + "/../outside.txt"));
}

TEST_F(ConsoleServerTest, StoppingReleasesARequestThatWaitsForTheMainThread) {
  std::atomic<bool> isWaiting = false;
  Console::RegisterCommand(
      "wait", "waits for the main thread",
      [&](const std::vector<std::string>&) {
        isWaiting = true;
        ConsoleServer::Invoke([] {});
      },
      false);
  const auto request = WebRequest::Get(Url("/console/run?command=wait"));
  while (!isWaiting) std::this_thread::yield();
  server->Stop();
  EXPECT_FALSE(server->isStarted());
  EXPECT_TRUE(StepUntil([&] { return request->IsDone(); }));

  server->StartServer(0, false);
  Console::RegisterCommand(
      "halt", "stops the console from the main thread", [&](const std::vector<std::string>&) { server->Stop(); }, true);
  const auto halted = WebRequest::Get(Url("/console/run?command=halt"));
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
