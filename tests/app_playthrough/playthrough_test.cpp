#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <optional>
#include <span>

#include "content_downloads/nginx.h"
#include "core/files/zip_helper.h"
#include "kiln/assets/checksum.h"
#include "kiln/graphics/textures/pixels.h"
#include "kiln/net/url.h"
#include "kiln/object/engine.h"
#include "kiln/system/text.h"
#include "support/http_server.h"
#include "support/player_output.h"
#include "support/temp_folder.h"

// The built program, played through by touches alone as a child would, across real restarts on one data folder, with
// a loopback server for the app summary, the downloadable game and a hot fix. Each row of a table is a step; a row
// that restarts ends the program's run and starts it again.

namespace {

using namespace testing;
namespace fs = std::filesystem;

/// A point of the 1280x720 screen, in pixels from its bottom left; the catalogue's camera shows 100 to a world unit.
struct Point {
  int x = 0, y = 0;
};

/// The program plays on a screen this many times smaller than the one the points are given for, and touches and
/// looks at the same places of it: what the app does is the same at any size, and a frame costs about a third.
constexpr int kShrink = 2;

constexpr Point kPaintIcon{320, 400};
constexpr Point kJellyIcon{640, 400};
constexpr Point kDressIcon{960, 400};

/// The daily gift's cell of the first day, and its close button.
constexpr Point kFirstDay{248, 330};
constexpr Point kGiftClose{1130, 580};

/// The download's bar: its track 600 pixels wide, centred, 66 below the middle; its fill, 8 inside it, grows from the
/// left and is yellow along its middle.
constexpr int kBarLeft = 348, kBarWidth = 584, kBarRow = 294;
constexpr kiln::Color32 kBarFill{0xFF, 0xDC, 0x55, 0xFF};

/// The dress-up game's largest bundle, its pictures.
constexpr char kArtPath[] = "/game/dress/1/AssetBundle/dress/art";

/// A tap, or a drag from one point to another, from the step's first frame.
struct Gesture {
  int frame = 0;
  Point from;
  std::optional<Point> to;
};

Gesture Tap(int frame, Point at) { return {frame, at, std::nullopt}; }
Gesture Drag(int frame, Point from, Point to) { return {frame, from, to}; }

using test::kLogSwitchNotice;

struct Outcome : test::PlayerOutput {
  kiln::Path screenshot;
};

class PlayThrough;

struct Step {
  std::string what;

  /// The program quits before this step, and starts again on the same data folder.
  bool isRestart = false;

  /// What changes in the world before that start.
  std::function<void(PlayThrough&)> before;

  std::vector<Gesture> touches;
  int frames = 0;

  /// Printed by the scripts in this order, after what the step before printed.
  std::vector<std::string> says;

  /// The beginnings of error lines beyond kLogSwitchNotice that its run may log, each with the reason.
  std::vector<std::string> mayLog;

  /// What else the step leaves, looked at once its run has ended.
  std::function<void(PlayThrough&, const Outcome&)> check;
};

class PlayThrough : public Test {
 public:
  static kiln::Path BuildFolder() { return kiln::ShareFolder() + "/../.."; }
  static kiln::Path Shipped() { return kiln::ShareFolder() + "/sample/AssetBundle"; }
  static kiln::Path DressPack() { return BuildFolder() / "sample_downloads/dress"; }
  kiln::Path Installed(const kiln::Path& path) const { return folder / "data/persistent/AssetBundle" / path; }

  /// Every file below `pack` by its path from there, with a hash of its bytes.
  static std::map<std::string, std::string> FilesOf(const kiln::Path& pack) {
    std::map<std::string, std::string> files;
    if (!fs::exists(pack)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(pack)) {
      if (entry.is_regular_file()) files[entry.path().lexically_relative(pack)] = kiln::Hash128(kiln::ReadFile(entry));
    }
    return files;
  }

  /// The paths asked for in the run under way or just ended, of either server, that begin with `prefix`.
  std::vector<std::string> Asked(const std::string& prefix) const {
    std::vector<std::string> paths;
    const std::vector<test::HttpServer::Request> all = server.Requests();
    for (size_t i = requestsBefore; i < all.size(); ++i) paths.push_back(all[i].path);
    // nginx logs each request as "GET /path?query HTTP/1.1" between quotes.
    const std::string log = nginx ? nginx->AccessLog() : "";
    for (const std::string& line : kiln::Split(log.substr(std::min(accessLogBefore, log.size())), "\n")) {
      const size_t begin = line.find("\"GET ");
      if (begin == std::string::npos) continue;
      const std::string target = line.substr(begin + 5, line.find(' ', begin + 5) - begin - 5);
      paths.push_back(target.substr(0, target.find('?')));
    }
    std::erase_if(paths, [&](const std::string& path) { return !path.starts_with(prefix); });
    return paths;
  }

  /// The share of the download's bar that the screenshot shows filled.
  static double BarFilled(const kiln::Pixels& shot) {
    int filled = 0;
    for (int x = kBarLeft; x < kBarLeft + kBarWidth; ++x) {
      const kiln::Color32 pixel = shot.At(x / kShrink, kBarRow / kShrink);
      const bool isFill =
          std::abs(pixel.r - kBarFill.r) + std::abs(pixel.g - kBarFill.g) + std::abs(pixel.b - kBarFill.b) < 24;
      filled += isFill ? 1 : 0;
    }
    return static_cast<double>(filled) / kBarWidth;
  }

  /// The app summary, naming the dress-up game's version and, at `hotFix`, a hot fix.
  static std::string Summary(int dressVersion, const std::string& hotFix = {}) {
    const std::string hotFixInfo =
        hotFix.empty()
            ? ""
            : fmt::format(R"x(, "hotfixInfo": {{"url": "{}", "luaCmd": "print('the hot fix is in effect')"}})x",
                          hotFix);
    return fmt::format(R"({{"gamelist": ["dress"], "gameconfig": {{"dress": {{"version": {}}}}},
                           "mainapp": {{"version": 1}}{}}})",
                       dressVersion, hotFixInfo);
  }

  /// Makes the app's next starts ask the server at `url` for the summary and the packs.
  void UseServer(const std::string& url) {
    folder.Write("settings.json",
                 fmt::format(R"({{"SummaryServer": "{0}", "TestSummaryServer": "{0}", "IsUsingServer": true}})", url));
  }

  /// Packs the dress-up game again as version 2, its scripts changed by one line and the rest as it was.
  void PackDressVersion2() {
    fs::copy(BuildFolder() / "sample_project", folder / "project", fs::copy_options::recursive);
    const kiln::Path main = folder / "project/Assets/Game/dress/LuaScripts/GameMain.lua.txt";
    kiln::ReplaceFile(main, kiln::ReadFile(main) + "\nprint(\"dress 2 is here\")\n");
    ASSERT_EQ(Execute({(BuildFolder() / "bin/plumwick-pack").string(), "--name", "dress", "--version", "2", "--project",
                       (folder / "project").string(), "--out", (folder / "dress2").string()}),
              0);
  }

  /// nginx, with the site laid out as scripts/serve lays it out: each version of the dress-up game, the summary that
  /// names version 2, and a hot fix that adds a file to the main app's pack.
  void ServeWithNginx() {
    const kiln::Path site = folder / "site";
    for (const auto& [version, pack] : {std::pair("1", DressPack()), std::pair("2", folder / "dress2")}) {
      fs::create_directories(site / "game/dress" / version);
      fs::create_directory_symlink(pack, site / "game/dress" / version / "AssetBundle");
    }
    folder.Write("fix/mainapp/hotfix/note.txt", "mended");
    fs::create_directories(site / "hotfix/1");
    plumwick::ZipHelper::CreateZip(folder / "fix", site / "hotfix/1/fix.zip");
    nginx.emplace(site);
    kiln::ReplaceFile(site / "summary", Summary(2, nginx->Url("/hotfix/1/fix.zip")));
    UseServer(nginx->Url());
  }

  test::TempFolder folder;
  test::HttpServer server;
  std::optional<test::Nginx> nginx;
  size_t requestsBefore = 0, accessLogBefore = 0;

  /// While set, the dress-up game's pictures stop halfway, as on a network that gives out.
  std::atomic<bool> isArtCutOff = false;

 protected:
  PlayThrough() {
    UseServer(server.Url());
    server.ServeFolder("/game/dress/1/AssetBundle/", DressPack().string());
    server.Handle(kArtPath, [this](const test::HttpServer::Request& request) {
      test::HttpServer::Reply reply = test::HttpServer::FileReply(request, kiln::ReadFile(DressPack() / "dress/art"));
      if (isArtCutOff) reply.stallAfter = reply.body.size() / 2;
      return reply;
    });
  }

  /// Runs a program to its end, with its output in files of the test's folder; gives its exit code.
  int Execute(const std::vector<std::string>& arguments) {
    const pid_t child = fork();
    if (child == 0) {
      // Mesa's drivers leave their allocations at exit, from modules already unloaded; the app's own leaks are the
      // business of the tests that run it in their process.
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      freopen((folder / "out").c_str(), "w", stdout);
      freopen((folder / "err").c_str(), "w", stderr);
      std::vector<std::string> words = arguments;
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// The steps in order, one start of the program from each restart to the next.
  void PlayAll(const std::vector<Step>& steps) {
    int run = 0;
    for (size_t first = 0; first < steps.size();) {
      size_t end = first + 1;
      while (end < steps.size() && !steps[end].isRestart) ++end;
      SCOPED_TRACE(fmt::format("run {}", ++run));
      Play(std::span(steps).subspan(first, end - first), run);
      if (HasFatalFailure()) return;
      first = end;
    }
  }

  /// One start of the program, for the steps from a restart to the next.
  void Play(std::span<const Step> steps, int number) {
    for (const Step& step : steps) {
      if (step.before) step.before(*this);
    }
    std::vector<std::string> events;
    int start = 1, frames = 0;
    for (const Step& step : steps) {
      for (const Gesture& gesture : step.touches) {
        const auto touch = [&](int frame, const char* kind, Point at) {
          events.push_back(fmt::format(R"({{"frame": {}, "touch": "{}", "x": {}, "y": {}}})", start + frame, kind,
                                       at.x / kShrink, at.y / kShrink));
        };
        touch(gesture.frame, "down", gesture.from);
        // A drag goes there in ten frames and rests for ten more, so that the hand is still when it lets go.
        const Point to = gesture.to.value_or(gesture.from);
        for (int move = 1; gesture.to && move <= 20; ++move) {
          const int along = std::min(move, 10);
          touch(gesture.frame + move, "move",
                {gesture.from.x + (to.x - gesture.from.x) * along / 10,
                 gesture.from.y + (to.y - gesture.from.y) * along / 10});
        }
        touch(gesture.frame + (gesture.to ? 21 : 1), "up", to);
      }
      start += step.frames;
      frames += step.frames;
    }
    const kiln::Path screenshot = folder / fmt::format("run{}.png", number);
    std::vector<std::string> arguments = {(BuildFolder() / "bin/plumwick").string(),
                                          "--data",
                                          (folder / "data").string(),
                                          "--settings",
                                          (folder / "settings.json").string(),
                                          "--headless",
                                          "--fixed-step",
                                          "--size",
                                          fmt::format("{}x{}", 1280 / kShrink, 720 / kShrink),
                                          "--frames",
                                          std::to_string(frames),
                                          "--screenshot",
                                          screenshot.string()};
    if (!events.empty()) {
      folder.Write("input.json", "[" + kiln::Join(events, ",\n") + "]");
      arguments.insert(arguments.end(), {"--input", (folder / "input.json").string()});
    }
    requestsBefore = server.Requests().size();
    accessLogBefore = nginx ? nginx->AccessLog().size() : 0;
    Outcome run;
    run.exitCode = Execute(arguments);
    run.out = kiln::TryReadFile(folder / "out").value_or("");
    run.err = kiln::TryReadFile(folder / "err").value_or("");
    run.screenshot = screenshot;
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<std::string> printed = run.Printed();
    auto cursor = printed.begin();
    bool isLogShown = false;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      for (const std::string& line : step.says) {
        const auto found = std::find(cursor, printed.end(), line);
        EXPECT_TRUE(found != printed.end())
            << "\"" << line << "\" after \"" << (cursor == printed.begin() ? "" : cursor[-1]) << "\"\n"
            << (isLogShown ? "" : run.out);
        isLogShown = isLogShown || found == printed.end();
        if (found != printed.end()) cursor = found + 1;
      }
      if (step.check) step.check(*this, run);
    }
    std::vector<std::string> failures = run.Failures();
    for (const Step& step : steps) {
      for (const std::string& allowed : step.mayLog) {
        std::erase_if(failures, [&](const std::string& line) { return line.starts_with(allowed); });
      }
    }
    EXPECT_THAT(failures, ElementsAre(kLogSwitchNotice)) << run.out;
  }
};

/// The games' back button, top left.
constexpr Point kBack{72, 648};

/// A tap on the painting game's icon; on the easel, a blue fill of a wing and a stroke of the brush, then back.
Step PlayPaint(std::string what) {
  return {
      .what = std::move(what),
      .touches = {Tap(0, kPaintIcon), Tap(60, {1200, 260}), Tap(70, {1200, 610}), Tap(80, {772, 403}),
                  Tap(90, {1080, 610}), Drag(100, {460, 213}, {564, 213}), Tap(150, kBack)},
      .frames = 260,
      .says = {"paint started", "paint sees the scene Easel", "the easel is up", "the child takes the fill",
               "the child fills shape 11 of the butterfly", "the child takes the brush",
               "paint goes back to the catalogue", "main app sees the scene MainApp_MainScene", "the catalogue is up"},
      .check = [](PlayThrough& test, const Outcome&) {
        EXPECT_EQ(PlayThrough::FilesOf(test.Installed("paint")),
                  PlayThrough::FilesOf(PlayThrough::Shipped() / "paint"));
      }};
}

/// A tap on the dress-up game's icon, which fetches what the server has; once the wardrobe is open, three clothes go
/// onto the bear and one onto the floor, from where it goes back to its hanger; then the back button.
std::vector<Gesture> DressUp() {
  return {Tap(0, kDressIcon),
          Drag(580, {140, 525}, {640, 590}),
          Drag(620, {1140, 385}, {640, 230}),
          Drag(660, {1140, 105}, {640, 442}),
          Drag(700, {140, 105}, {300, 150}),
          Tap(760, kBack)};
}

const std::vector<std::string> kDressedUp = {"the wardrobe is open",       "the bear wears hat_party",
                                             "the bear wears shirt_heart", "the bear wears glasses_heart",
                                             "the bear is all dressed up", "dress goes back to the catalogue",
                                             "the catalogue is up"};

template <class T>
std::vector<T> Then(std::vector<T> first, const std::vector<T>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

/// The program's start on the data folder as it is, up to the catalogue; `before` changes the world first.
Step Start(std::string what, std::function<void(PlayThrough&)> before = {},
           std::function<void(PlayThrough&, const Outcome&)> check = {},
           const std::vector<std::string>& afterTheMainApp = {}) {
  return {.what = std::move(what),
          .isRestart = true,
          .before = std::move(before),
          .frames = 20,
          .says = Then(Then({"main app started on pack version 1"}, afterTheMainApp),
                       {"main app sees the scene MainApp_MainScene", "the catalogue is up"}),
          .check = std::move(check)};
}

/// A first start on an empty data folder, and the daily gift that it opens.
std::vector<Step> FirstStart() {
  return {
      Start("first start: the pack is installed, and the launch scene gives way to the catalogue", {},
            [](PlayThrough& test, const Outcome& run) {
              EXPECT_EQ(PlayThrough::FilesOf(test.Installed("mainapp")),
                        PlayThrough::FilesOf(PlayThrough::Shipped() / "mainapp"));
              EXPECT_THAT(run.out, HasSubstr("mainapp  Start => CopyAllInitialFiles"));
              EXPECT_THAT(test.Asked("/"), IsEmpty()) << "the shipped games need no server";
            }),

      {.what = "the daily gift, which opens by itself at the day's first visit: a tap claims the first day's coins",
       .touches = {Tap(110, kFirstDay), Tap(400, kGiftClose)},
       .frames = 640,
       .says = {"the catalogue opens the daily gift", "the child has 10 coins", "the daily gift is closed"}},
  };
}

/// The games that ship with the app, after the first start.
std::vector<Step> TheShippedGames() {
  return Then(
      FirstStart(),
      {
          PlayPaint("the painting game, started by a tap, and back"),

          {.what =
               "the jelly game: a swipe slices the melon, a tap makes the jelly hop, a touch ripples the pond, and the "
               "house goes back",
           .touches = {Tap(0, kJellyIcon), Drag(100, {170, 160}, {400, 70}), Tap(160, {620, 290}),
                       Tap(180, {1000, 120}), Tap(440, {60, 660})},
           .frames = 540,
           .says = {"jelly started", "the picnic is laid out", "the child slices the Melon", "the jelly giggles",
                    "the pond ripples", "main app sees the scene MainApp_MainScene", "the catalogue is up"},
           .check =
               [](PlayThrough& test, const Outcome&) {
                 EXPECT_EQ(PlayThrough::FilesOf(test.Installed("jelly")),
                           PlayThrough::FilesOf(PlayThrough::Shipped() / "jelly"));
               }},
      });
}

/// The downloadable game, after the first start: fetched, cut off, resumed, updated with a hot fix, and played with no
/// network, across restarts.
std::vector<Step> TheDownloadableGame() {
  return Then(
      FirstStart(),
      {
          Start("restart, with a server that offers the dress-up game",
                [](PlayThrough& test) {
                  test.server.On("/summary", {.body = PlayThrough::Summary(1)});
                  test.isArtCutOff = true;
                }),

          {.what = "the downloadable game: a tap fetches it with a bar, until the network gives out halfway",
           .touches = {Tap(0, kDressIcon)},
           .frames = 300,
           // The player quits while the download waits for the rest of the art: it ends as aborted, and the bundle's
           // downloader names the art's address and its failure.
           .mayLog = {"Error: OnFailed: Abort", "Error: http://127.0.0.1:", "Error: FAILED:"},
           .check =
               [](PlayThrough& test, const Outcome& run) {
                 EXPECT_THAT(test.Asked("/summary"), SizeIs(1));
                 EXPECT_THAT(test.Asked("/game/dress/1/AssetBundle/"), Contains(kArtPath));
                 EXPECT_THAT(run.Printed(), Not(Contains("dress started")));
                 EXPECT_TRUE(fs::exists(test.Installed("dress/.incoming/dress/art.download"))) << "what came is kept";
                 EXPECT_THAT(run.Printed(), Not(Contains("the catalogue tells the child that there is no internet")));
                 // The bar, which only the screen shows, has come part of the way.
                 const double filled = PlayThrough::BarFilled(kiln::Pixels::Decode(kiln::ReadFile(run.screenshot)));
                 EXPECT_GT(filled, 0.05);
                 EXPECT_LT(filled, 0.95);
                 test.isArtCutOff = false;
                 test.server.Release();
               }},

          Start("restart, with the network back"),

          {.what = "the download goes on from where it stopped, and the child dresses the bear",
           .touches = DressUp(),
           .frames = 860,
           .says = Then({"dress started"}, kDressedUp),
           .check =
               [](PlayThrough& test, const Outcome& run) {
                 EXPECT_THAT(run.Printed(), Not(Contains("the bear wears glasses_round")));
                 // After the server has said that the file is as it was, the rest of it is asked for, not all of it
                 // again.
                 const std::vector<test::HttpServer::Request> art = test.server.Requests(kArtPath);
                 ASSERT_FALSE(art.empty());
                 EXPECT_EQ(art.back().Header("range"),
                           fmt::format("bytes={}-", kiln::ReadFile(PlayThrough::DressPack() / "dress/art").size() / 2));
                 EXPECT_EQ(PlayThrough::FilesOf(test.Installed("dress")),
                           PlayThrough::FilesOf(PlayThrough::DressPack()));
               }},

          Start("restart, with version 2 of the dress-up game and a hot fix, on nginx as scripts/serve lays it out",
                [](PlayThrough& test) {
                  test.PackDressVersion2();
                  test.ServeWithNginx();
                }),

          {.what = "update: a tap fetches what changed and starts the new version",
           .touches = DressUp(),
           .frames = 860,
           .says = Then({"dress 2 is here", "dress started"}, kDressedUp),
           .check =
               [](PlayThrough& test, const Outcome& run) {
                 EXPECT_THAT(test.Asked("/game/dress/2/AssetBundle/dress/"),
                             ElementsAre("/game/dress/2/AssetBundle/dress/luascripts"));
                 EXPECT_EQ(PlayThrough::FilesOf(test.Installed("dress")), PlayThrough::FilesOf(test.folder / "dress2"));
                 // The hot fix is staged, to take effect at the next start.
                 EXPECT_THAT(test.Asked("/hotfix/1/fix.zip"), SizeIs(1));
                 EXPECT_THAT(kiln::TryReadFile(test.Installed("background/task_info.json")).value_or(""),
                             HasSubstr("\"_state\":2"));
                 EXPECT_THAT(run.Printed(), Not(Contains("the hot fix is in effect")));
                 EXPECT_FALSE(fs::exists(test.Installed("mainapp/hotfix/note.txt")));
               }},

          Start("restart: the hot fix is in effect, and the installed packs are kept", {},
                [](PlayThrough& test, const Outcome& run) {
                  std::map<std::string, std::string> mended = PlayThrough::FilesOf(PlayThrough::Shipped() / "mainapp");
                  mended["hotfix/note.txt"] = kiln::Hash128("mended");
                  EXPECT_EQ(PlayThrough::FilesOf(test.Installed("mainapp")), mended);
                  EXPECT_THAT(kiln::TryReadFile(test.Installed("background/task_info.json")).value_or(""),
                              HasSubstr("\"_state\":4"));
                  EXPECT_THAT(run.out, Not(HasSubstr("mainapp  Start => CopyAllInitialFiles")));
                },
                {"the hot fix is in effect"}),

          PlayPaint("the painting game once more"),

          {.what = "the dress-up game once more, as it is installed",
           .touches = {Tap(0, kDressIcon)},
           .frames = 300,
           .says = {"dress 2 is here", "dress started", "the wardrobe is open"},
           .check =
               [](PlayThrough& test, const Outcome&) {
                 EXPECT_THAT(test.Asked("/game/"), Not(Contains(HasSubstr("/AssetBundle/dress/"))));
                 EXPECT_THAT(test.Asked("/hotfix/"), IsEmpty());
               }},

          Start(
              "restart once more: the hot fix, done, is not run again, and the day's gift is not offered again",
              [](PlayThrough& test) { test.UseServer("http://127.0.0.1:9"); },
              [](PlayThrough&, const Outcome& run) {
                EXPECT_THAT(run.Printed(), Not(Contains("the hot fix is in effect")));
                EXPECT_THAT(run.Printed(), Not(Contains("the catalogue opens the daily gift")));
                EXPECT_THAT(run.Printed(), Contains("the child has 10 coins"));
              }),

          {.what = "with no network, the downloaded game plays as it is installed",
           .touches = {Tap(0, kDressIcon)},
           .frames = 300,
           .says = {"dress 2 is here", "dress started", "the wardrobe is open"},
           // What the summary's request and the pack's download log when they fail, before the catalogue falls back on
           // the installed pack.
           .mayLog = {"Error: Failed to connect to 127.0.0.1 port 9",
                      "Error: WebRequestDownload - \"ResourcesManifest.cfg\"", "Error: OnFailed: DownloadError",
                      "Error: http://127.0.0.1:9/game/dress/",
                      "Error: DownloadMainConfigFileFailed - http://127.0.0.1:9/",
                      "Error: Cache content as Download Errors Happened:DownloadMainConfigFileFailed"}},
      });
}

TEST_F(PlayThrough, TheChildPlaysTheShippedGamesByTouches) { PlayAll(TheShippedGames()); }

TEST_F(PlayThrough, TheChildPlaysTheDownloadableGameByTouchesAcrossRestarts) { PlayAll(TheDownloadableGame()); }

}  // namespace
