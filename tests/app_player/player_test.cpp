#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "kiln/graphics/textures/pixels.h"
#include "kiln/object/engine.h"
#include "kiln/system/text.h"
#include "support/http_server.h"
#include "support/player_output.h"
#include "support/temp_folder.h"

namespace {

using namespace testing;
namespace fs = std::filesystem;

using Outcome = test::PlayerOutput;
using test::kLogSwitchNotice;

/// A point of the screen, counted from its bottom left as the touches are.
struct Point {
  int x, y;
};

/// Where the catalogue's parts and panels answer touches on a screen of this size.
struct CatalogueScreen {
  const char* size;
  Point todaysGift, giftClose, bonus, settings, settingsClose, moreGames, paint, jelly, dress;
};

constexpr CatalogueScreen kWide{"1280x720",  {248, 330},  {1130, 580}, {120, 124}, {1192, 642},
                                {1120, 552}, {1160, 124}, {320, 400},  {640, 400}, {960, 400}};
constexpr CatalogueScreen kTall{"720x1280", {170, 810}, {610, 1060}, {120, 124}, {632, 1202},
                                {640, 895}, {600, 124}, {360, 995},  {360, 680}, {360, 362}};

/// A first start opens the daily gift. Today's cell answers once the cells are in, the close button once the gift has
/// landed, and the catalogue once the panel has gone.
constexpr int kGiftTapFrame = 110, kGiftCloseFrame = 400, kGiftGoneFrame = 640;

/// The player plays on a screen this many times smaller than the one that a test names, and the touches and the looks
/// at its pictures go to the same places of it: what the app does is the same at any size, and a frame costs about a
/// third.
constexpr int kShrink = 2;

/// A touch's JSON for the player's --input, at a point of the named screen.
std::string Touch(int frame, const char* kind, int x, int y) {
  return fmt::format(R"({{"frame": {}, "touch": "{}", "x": {}, "y": {}}})", frame, kind, x / kShrink, y / kShrink);
}

std::string Tap(int frame, Point at) {
  return Touch(frame, "down", at.x, at.y) + ", " + Touch(frame + 1, "up", at.x, at.y);
}

/// Starts the built player on `folder`'s data folder, on the screen that the arguments name (1280x720 when they name
/// none) made kShrink times smaller.
pid_t LaunchSmaller(const kiln::Path& folder, std::vector<std::string> arguments) {
  auto size = std::ranges::find(arguments, "--size");
  if (size == arguments.end()) {
    arguments.insert(arguments.end(), {"--size", "1280x720"});
    size = arguments.end() - 2;
  }
  int width = 0, height = 0;
  if (size + 1 != arguments.end() && std::sscanf(size[1].c_str(), "%dx%d", &width, &height) == 2) {
    size[1] = fmt::format("{}x{}", width / kShrink, height / kShrink);
  }
  return test::LaunchPlayer(folder, arguments);
}

/// Claims the first day's gift and closes the daily gift, by touches.
std::string ClaimTheDailyGift(const CatalogueScreen& screen) {
  return Tap(kGiftTapFrame, screen.todaysGift) + ", " + Tap(kGiftCloseFrame, screen.giftClose);
}

/// Whether the lines hold the wanted ones in their order, with any others between them.
AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  auto from = lines.begin();
  for (const std::string& line : wanted) {
    from = std::find(from, lines.end(), line);
    if (from == lines.end())
      return AssertionFailure() << "no \"" << line << "\" in its place among " << PrintToString(lines);
    ++from;
  }
  return AssertionSuccess();
}

class Player : public Test {
 public:
  static kiln::Path Sample() { return kiln::ShareFolder() + "/sample/AssetBundle"; }

  /// Starts the player on the test's data folder, with its output in files.
  pid_t Launch(const std::vector<std::string>& arguments) { return LaunchSmaller(folder.Root(), arguments); }

  Outcome Finish(pid_t child) { return test::FinishPlayer(child, folder.Root()); }

  Outcome Play(const std::vector<std::string>& arguments) { return Finish(Launch(arguments)); }

  /// The dress-up game's pack as built, and the summary that names it, on `server`; the settings that take the app
  /// there are the file "server.json" of the test's folder.
  void ServeTheDressUpGame(test::HttpServer& server) {
    server.On("/summary", {.body = R"({"gamelist": ["dress"], "gameconfig": {"dress": {"version": 1}},
                                       "mainapp": {"version": 1}})"});
    server.ServeFolder("/game/dress/1/AssetBundle/", DressPack().string());
    folder.Write(
        "server.json",
        fmt::format(R"({{"SummaryServer": "{0}", "TestSummaryServer": "{0}", "IsUsingServer": true}})", server.Url()));
  }

  static kiln::Path DressPack() { return kiln::ShareFolder() + "/../../sample_downloads/dress"; }

  static std::map<std::string, std::string> FilesOf(const kiln::Path& pack) {
    std::map<std::string, std::string> files;
    if (!fs::exists(pack)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(pack)) {
      if (entry.is_regular_file()) files[entry.path().lexically_relative(pack)] = kiln::ReadFile(entry);
    }
    return files;
  }

  test::TempFolder folder;
};

TEST_F(Player, FromAnEmptyDataFolderTheSampleStartsItsGameQuitsItAndStartsItAgain) {
  // Past the daily gift, a tap on the paint icon, its back button once the easel is up, and the same again.
  constexpr Point kBack{72, 648};
  constexpr int kAgain = kGiftGoneFrame + 300;
  folder.Write("input.json", "[" + ClaimTheDailyGift(kWide) + ", " + Tap(kGiftGoneFrame, kWide.paint) + ", " +
                                 Tap(kGiftGoneFrame + 150, kBack) + ", " + Tap(kAgain, kWide.paint) + ", " +
                                 Tap(kAgain + 150, kBack) + "]");
  const Outcome run = Play({"--headless", "--fixed-step", "--frames", std::to_string(kAgain + 300), "--input",
                            (folder / "input.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(InOrder(run.Printed(),
                      {"main app started on pack version 1", "the catalogue is up", "paint started", "the easel is up",
                       "paint goes back to the catalogue", "the catalogue is up", "paint started", "the easel is up",
                       "paint goes back to the catalogue", "the catalogue is up", "main app quits"}));
  for (const char* pack : {"mainapp", "paint"}) {
    EXPECT_EQ(FilesOf(folder / "data/persistent/AssetBundle" / pack), FilesOf(Sample() / pack)) << pack;
  }
  EXPECT_THAT(run.Failures(), ElementsAre(kLogSwitchNotice));
}

TEST_F(Player, AFirstStartKilledAtAnyMomentLeavesAWholePackForTheNext) {
  using namespace std::chrono_literals;
  for (const auto delay : {0ms, 2ms, 5ms, 10ms, 20ms, 30ms, 50ms, 80ms, 120ms}) {
    SCOPED_TRACE(fmt::format("killed after {} ms", delay.count()));
    fs::remove_all(folder / "data");
    const pid_t first = Launch({"--headless", "--fixed-step", "--frames", "900"});
    std::this_thread::sleep_for(delay);
    kill(first, SIGKILL);
    Finish(first);

    const Outcome next = Play({"--headless", "--fixed-step", "--frames", "30"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_THAT(next.Printed(), Contains("main app started on pack version 1"));
    EXPECT_EQ(FilesOf(folder / "data/persistent/AssetBundle/mainapp"), FilesOf(Sample() / "mainapp"));
  }
}

// Stopped from outside by either signal, the player ends after the frame as a quit from the app would: the scripts hear
// of it, the preferences are written and the exit code is 0.
TEST_F(Player, SigintAndSigtermEndItCleanlyAfterTheFrame) {
  using namespace std::chrono_literals;
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove_all(folder / "data");
    fs::remove(folder / "out");
    const pid_t player = Launch({"--headless", "--fixed-step"});
    // The scripts print a line only once the catalogue is up; a player that never gets there, or that goes on after
    // the signal, runs into the test's own time limit.
    ASSERT_TRUE(test::AwaitPlayerLine(player, folder.Root(), "LUA: the catalogue is up")) << "it ended before";
    kill(player, signal);
    int status = 0;
    waitpid(player, &status, 0);
    const Outcome run = {WIFEXITED(status) ? WEXITSTATUS(status) : -1, kiln::TryReadFile(folder / "out").value_or(""),
                         kiln::TryReadFile(folder / "err").value_or("")};
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_THAT(run.Printed(), Contains("main app quits"));
    EXPECT_TRUE(fs::exists(folder / "data/persistent/preferences.db"));
  }
}

TEST_F(Player, TheLastFrameIsSavedAndScriptedInputReachesTheApp) {
  // Once the daily gift is claimed, a tap on the paint icon plays the game at once; then the Android side asks the app
  // to quit. The picture is of the screen as the player drew it, kShrink times smaller than the wide one.
  const std::string quit =
      fmt::format(R"({{"frame": {}, "message": "Native_Callback", "text": "0#$#quit#$#16"}})", kGiftGoneFrame + 20);
  static_assert(kShrink == 2, "the picture's size below");
  folder.Write("input.json",
               "[" + ClaimTheDailyGift(kWide) + ", " + Tap(kGiftGoneFrame, kWide.paint) + ", " + quit + "]");
  const Outcome run = Play({"--headless", "--fixed-step", "--size", kWide.size, "--screenshot",
                            (folder / "shot.png").string(), "--input", (folder / "input.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.Printed(), IsSupersetOf({"the catalogue is up", "paint started"}));
  EXPECT_THAT(kiln::ReadFile(folder / "shot.png"), StartsWith("\x89PNG"));
  EXPECT_THAT(kiln::ReadFile(folder / "shot.png").substr(16, 8), Eq(std::string("\0\0\x02\x80\0\0\x01\x68", 8)));
}

TEST_F(Player, WithoutAServerATapOnTheDownloadedGameSaysSoKindlyAndLogsNoError) {
  // Never downloaded, and half there: "ResourcesManifest.cfg" without "AssetBundle", as a kill left a first download
  // in older versions.
  const kiln::Path pack = DressPack();
  const fs::path installed = folder / "data/persistent/AssetBundle/dress";
  for (const bool isHalfThere : {false, true}) {
    SCOPED_TRACE(isHalfThere ? "half there" : "never downloaded");
    fs::remove_all(folder / "data");
    if (isHalfThere) folder.Write(installed / "ResourcesManifest.cfg", kiln::ReadFile(pack / "ResourcesManifest.cfg"));
    folder.Write("input.json", "[" + ClaimTheDailyGift(kWide) + ", " + Tap(kGiftGoneFrame, kWide.dress) + "]");
    const Outcome run = Play({"--headless", "--fixed-step", "--frames", std::to_string(kGiftGoneFrame + 130), "--input",
                              (folder / "input.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.Printed(), Contains("the catalogue tells the child that there is no internet"));
    EXPECT_THAT(run.Failures(), ElementsAre(kLogSwitchNotice));
    EXPECT_EQ(fs::exists(installed), isHalfThere);
  }
}

/// From an empty data folder: the daily gift, its button again, the settings and the more-games entry, by touches;
/// then the same day's next start.
void GiveTheDailyGiftOnceADay(Player& test, const CatalogueScreen& screen, const char* language) {
  fs::remove_all(test.folder / "data");
  test.folder.Write("device.json", fmt::format(R"({{"replies": {{"1402": "{}"}}}})", language));
  // Past the daily gift, its button again, once the notice that it says has gone the settings and their close, and
  // the more-games entry.
  constexpr int kBonusAgain = kGiftGoneFrame + 20, kSettings = kBonusAgain + 220, kMoreGames = kSettings + 160;
  test.folder.Write("input.json", "[" + ClaimTheDailyGift(screen) + ", " + Tap(kBonusAgain, screen.bonus) + ", " +
                                      Tap(kSettings, screen.settings) + ", " +
                                      Tap(kSettings + 80, screen.settingsClose) + ", " +
                                      Tap(kMoreGames, screen.moreGames) + "]");
  const std::vector<std::string> options = {"--headless", "--fixed-step", "--size",
                                            screen.size,  "--device",     (test.folder / "device.json").string()};
  std::vector<std::string> first = options;
  first.insert(first.end(),
               {"--frames", std::to_string(kMoreGames + 40), "--input", (test.folder / "input.json").string()});
  const Outcome run = test.Play(first);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(
      InOrder(run.Printed(), {"the child has 0 coins", "the catalogue is up", "the catalogue opens the daily gift",
                              "the child has 10 coins", "the daily gift is closed",
                              "the catalogue says that today's gift is taken", "the catalogue opens the settings"}));
  EXPECT_THAT(run.out, HasSubstr("ACTION 25 "));
  EXPECT_THAT(run.Failures(), ElementsAre(kLogSwitchNotice));

  // The same day, the catalogue keeps the coins and leaves the taken gift closed.
  std::vector<std::string> again = options;
  again.insert(again.end(), {"--frames", "60"});
  const Outcome next = test.Play(again);
  ASSERT_EQ(next.exitCode, 0) << next.err;
  EXPECT_THAT(next.Printed(), Contains("the child has 10 coins"));
  EXPECT_THAT(next.Printed(), Not(Contains("the catalogue opens the daily gift")));
  EXPECT_THAT(next.Failures(), ElementsAre(kLogSwitchNotice));
}

TEST_F(Player,
       TheCatalogueGivesTheDailyGiftOnceADayAndOpensTheSettingsAndTheMoreGamesEntryByTouchesOnAWideScreenInEnglish) {
  GiveTheDailyGiftOnceADay(*this, kWide, "english");
}

TEST_F(Player,
       TheCatalogueGivesTheDailyGiftOnceADayAndOpensTheSettingsAndTheMoreGamesEntryByTouchesOnATallScreenInChinese) {
  GiveTheDailyGiftOnceADay(*this, kTall, "chinese");
}

TEST_F(Player, ATapOnTheDownloadedGameFetchesItFromTheServerAndTheChildDressesTheBear) {
  const kiln::Path pack = DressPack();
  ASSERT_FALSE(fs::exists(Sample() / "dress")) << "the dress-up game is downloaded, never shipped";
  test::HttpServer server;
  ServeTheDressUpGame(server);
  // Past the daily gift, a tap on the dress-up icon; once the game is up, three clothes go onto the bear and one onto
  // the floor. Screen y counts up from the bottom of the 1280x720 window, at 100 pixels a world unit.
  std::string input = "[" + ClaimTheDailyGift(kWide) + ", " + Tap(kGiftGoneFrame, kWide.dress);
  const auto drag = [&input](int frame, int fromX, int fromY, int toX, int toY) {
    input += ", " + Touch(frame, "down", fromX, fromY);
    for (int step = 1; step <= 20; ++step) {
      const int along = std::min(step, 10);
      input +=
          ", " + Touch(frame + step, "move", fromX + (toX - fromX) * along / 10, fromY + (toY - fromY) * along / 10);
    }
    input += ", " + Touch(frame + 21, "up", toX, toY);
  };
  constexpr int kWardrobeOpen = kGiftGoneFrame + 580;
  drag(kWardrobeOpen, 140, 525, 640, 590);        // the party hat onto the head
  drag(kWardrobeOpen + 40, 1140, 385, 640, 230);  // the heart shirt onto the body
  drag(kWardrobeOpen + 80, 1140, 105, 640, 442);  // the heart glasses onto the eyes
  drag(kWardrobeOpen + 120, 140, 105, 300, 150);  // the round glasses onto the floor, from where they go back
  folder.Write("input.json", input + "]");

  const Outcome run = Play({"--headless", "--fixed-step", "--frames", std::to_string(kWardrobeOpen + 180), "--settings",
                            (folder / "server.json").string(), "--input", (folder / "input.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.Printed(), IsSupersetOf({"dress started", "the wardrobe is open", "the bear wears hat_party",
                                           "the bear wears shirt_heart", "the bear wears glasses_heart",
                                           "the bear is all dressed up"}));
  EXPECT_THAT(run.Printed(), Not(Contains("the bear wears glasses_round")));
  EXPECT_THAT(run.Printed(), Not(Contains("the catalogue tells the child that there is no internet")));
  EXPECT_THAT(run.Failures(), ElementsAre(kLogSwitchNotice));
  EXPECT_FALSE(server.Requests("/summary").empty());
  EXPECT_EQ(FilesOf(folder / "data/persistent/AssetBundle/dress"), FilesOf(pack));
}

TEST_F(Player, ADownloadThatTheServerSpoilsTellsTheChildKindlyThatTheGameIsNotReadyRatherThanThatTheNetIsDown) {
  const kiln::Path pack = kiln::ShareFolder() + "/../../sample_downloads/dress";
  test::HttpServer server;
  server.On("/summary", {.body = R"({"gamelist": ["dress"], "gameconfig": {"dress": {"version": 1}},
                                     "mainapp": {"version": 1}})"});
  server.ServeFolder("/game/dress/1/AssetBundle/", pack.string());
  // The art arrives whole in length, but not the bundle that the manifest's CRC names.
  std::string art = kiln::ReadFile(pack / "dress/art");
  art[art.size() / 2] ^= 0x20;
  server.On("/game/dress/1/AssetBundle/dress/art", {.body = art});
  folder.Write(
      "server.json",
      fmt::format(R"({{"SummaryServer": "{0}", "TestSummaryServer": "{0}", "IsUsingServer": true}})", server.Url()));
  folder.Write("input.json", "[" + ClaimTheDailyGift(kWide) + ", " + Tap(kGiftGoneFrame, kWide.dress) + "]");
  const Outcome run =
      Play({"--headless", "--fixed-step", "--frames", std::to_string(kGiftGoneFrame + 300), "--settings",
            (folder / "server.json").string(), "--input", (folder / "input.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.Printed(), Contains("the catalogue tells the child that the game is not ready (1005)"));
  EXPECT_THAT(run.Printed(), Not(Contains("the catalogue tells the child that there is no internet")));
  EXPECT_THAT(run.Printed(), Not(Contains("dress started")));
  EXPECT_FALSE(fs::exists(folder / "data/persistent/AssetBundle/dress/ResourcesManifest.cfg"));
}

/// Touches for the player's --input, written frame by frame: taps, and drags that go from point to point in even steps
/// of one frame and rest at their end before they lift, as a child's finger does. Points count from the bottom left of
/// the screen.
class TouchScript {
 public:
  using Point = std::pair<int, int>;

  /// The frame after the touch's end.
  int Tap(int frame, Point at) { return Drag(frame, {at}, 0, 0); }

  int Drag(int frame, const std::vector<Point>& points, int stepsBetween = 10, int restFrames = 10) {
    Add(frame, "down", points.front());
    for (size_t i = 1; i < points.size(); ++i) {
      const auto [ax, ay] = points[i - 1];
      const auto [bx, by] = points[i];
      for (int step = 1; step <= stepsBetween; ++step) {
        Add(++frame, "move", {ax + (bx - ax) * step / stepsBetween, ay + (by - ay) * step / stepsBetween});
      }
    }
    frame += restFrames;
    Add(++frame, "up", points.back());
    return frame + 1;
  }

  /// The screen takes a new size, as a resized window or a turned device gives it.
  void Resize(int frame, int width, int height) {
    events_.push_back(fmt::format(R"({{"frame": {}, "size": [{}, {}]}})", frame, width / kShrink, height / kShrink));
  }

  std::string Json() const { return "[" + kiln::Join(events_, ", ") + "]"; }

 private:
  void Add(int frame, const char* touch, Point at) { events_.push_back(Touch(frame, touch, at.first, at.second)); }

  std::vector<std::string> events_;
};

/// Claims the first day's gift and closes the daily gift, by touches.
void ClaimTheDailyGift(TouchScript& touches, const CatalogueScreen& screen) {
  touches.Tap(kGiftTapFrame, {screen.todaysGift.x, screen.todaysGift.y});
  touches.Tap(kGiftCloseFrame, {screen.giftClose.x, screen.giftClose.y});
}

/// Where the painting game answers on a 1280 x 720 screen. A point of its pages, 900 x 600 with y down as drawn, lies
/// at (590, 360) + 0.8667 (x - 450, 300 - y) on the screen.
namespace easel {
constexpr TouchScript::Point kBack{72, 648}, kButterfly{95, 465}, kFish{95, 335}, kCard{95, 205};
constexpr TouchScript::Point kBrush{1080, 610}, kFill{1200, 610};
constexpr TouchScript::Point kRed{1080, 480}, kYellow{1080, 370}, kBlue{1200, 260}, kPink{1200, 150};
constexpr TouchScript::Point kUpperRightWing{772, 403}, kSky{590, 568}, kFishSpot{590, 360};
const std::vector<TouchScript::Point> kLowerLeftWingStroke = {{460, 213}, {564, 213}, {470, 260}};
}  // namespace easel

// The daily gift's effects are drawn by the catalogue's camera on the panel's layer, so they show over everything.
// Once today's gift is tapped, a shade dims the whole screen and nothing of the panel is white: what is, is the flying
// gift's sparkles. The closing confetti is the only sky blue the catalogue ever shows.
TEST_F(Player, TheDailyGiftsSparklesAndConfettiShowOverTheCatalogue) {
  constexpr kiln::Color32 kConfettiBlue{0x52, 0xB4, 0xF7, 0xFF}, kSparklePink{0xFF, 0xB8, 0xD4, 0xFF};
  const auto count = [](const kiln::Pixels& shot, const std::function<bool(kiln::Color32)>& isWanted) {
    int found = 0;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) found += isWanted(shot.At(x, y)) ? 1 : 0;
    }
    return found;
  };
  const auto near = [](kiln::Color32 wanted) -> std::function<bool(kiln::Color32)> {
    return [wanted](kiln::Color32 pixel) {
      return std::abs(pixel.r - wanted.r) <= 12 && std::abs(pixel.g - wanted.g) <= 12 &&
             std::abs(pixel.b - wanted.b) <= 12;
    };
  };
  // The sparkles are tinted white, cream or pink at random, and come at random: the run is seeded, so that the same
  // ones come every time. The pink and the white ones are enough (the gift's own picture holds cream); a white one's
  // heart is a touch warm, (254, 253, 249), so white is near white rather than the brightest white.
  const auto sparkle = [near](kiln::Color32 pixel) {
    return near(kSparklePink)(pixel) || near(kiln::Color32{0xFF, 0xFF, 0xFF, 0xFF})(pixel);
  };
  const struct {
    int frame;
    std::function<bool(kiln::Color32)> isParticle;
    int least;  ///< On a screen of the named size; the player's, kShrink times smaller, has a square of that fewer.
    const char* what;
  } kMoments[] = {{kGiftTapFrame - 10, near(kConfettiBlue), 0, "no confetti before the close"},
                  {kGiftTapFrame + 18, sparkle, 200, "the flying gift's sparkles"},
                  {kGiftCloseFrame + 30, near(kConfettiBlue), 500, "the closing confetti"}};
  for (const CatalogueScreen& screen : {kWide, kTall}) {
    folder.Write("input.json", "[" + ClaimTheDailyGift(screen) + "]");
    for (const auto& moment : kMoments) {
      SCOPED_TRACE(fmt::format("{} on {} at frame {}", moment.what, screen.size, moment.frame));
      fs::remove_all(folder / "data");
      const Outcome run = Play({"--headless", "--fixed-step", "--seed", "1", "--size", screen.size, "--frames",
                                std::to_string(moment.frame), "--screenshot", (folder / "shot.png").string(), "--input",
                                (folder / "input.json").string()});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const int found = count(kiln::Pixels::Decode(kiln::ReadFile(folder / "shot.png")), moment.isParticle);
      if (moment.least == 0)
        EXPECT_EQ(found, 0);
      else
        EXPECT_GE(found, moment.least / (kShrink * kShrink));
    }
  }
}

// The sparkles come at random, and a seed makes them come the same way every time, and other ones for another seed.
TEST_F(Player, ASeededRunDrawsTheSameSparklesEveryTime) {
  folder.Write("input.json", "[" + ClaimTheDailyGift(kWide) + "]");
  const auto shot = [&](const char* seed) {
    fs::remove_all(folder / "data");
    const Outcome run =
        Play({"--headless", "--fixed-step", "--seed", seed, "--frames", std::to_string(kGiftTapFrame + 18),
              "--screenshot", (folder / "shot.png").string(), "--input", (folder / "input.json").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return kiln::ReadFile(folder / "shot.png");
  };
  const auto first = shot("7");
  EXPECT_TRUE(shot("7") == first) << "the same seed, the same picture";
  EXPECT_TRUE(shot("8") != first) << "another seed, other sparkles";
}

TEST_F(Player, TheChildColoursAPageFillsItsShapesScratchesTheCardAndGoesBack) {
  using namespace easel;
  TouchScript touches;
  ClaimTheDailyGift(touches, kWide);
  touches.Tap(kGiftGoneFrame, {kWide.paint.x, kWide.paint.y});
  int frame = touches.Drag(kGiftGoneFrame + 40, kLowerLeftWingStroke);
  for (const TouchScript::Point& at : {kBlue, kFill, kUpperRightWing, kYellow, kSky})
    frame = touches.Tap(frame + 4, at);
  const int coloured = frame + 4;
  for (const TouchScript::Point& at : {kFish, kPink, kFishSpot, kCard}) frame = touches.Tap(frame + 4, at);
  // Back and forth over the card, row by row, from its top to its bottom.
  std::vector<TouchScript::Point> rows;
  for (int row = 0; row < 7; ++row) {
    const int y = 360 + (300 - (60 + 80 * row)) * 8667 / 10000;
    rows.push_back({row % 2 ? 937 : 243, y});
    rows.push_back({row % 2 ? 243 : 937, y});
  }
  frame = touches.Drag(frame + 4, rows, 8);
  const int back = frame + 10;
  touches.Tap(back, kBack);
  folder.Write("input.json", touches.Json());

  const Outcome shown = Play({"--headless", "--fixed-step", "--frames", std::to_string(coloured), "--screenshot",
                              (folder / "shot.png").string(), "--input", (folder / "input.json").string()});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const kiln::Pixels shot = kiln::Pixels::Decode(kiln::ReadFile(folder / "shot.png"));
  const auto at = [&shot](TouchScript::Point point) {
    const kiln::Color32 pixel = shot.At(point.first / kShrink, point.second / kShrink);
    return std::vector<int>{pixel.r, pixel.g, pixel.b};
  };
  EXPECT_EQ(at(kUpperRightWing), (std::vector<int>{0x52, 0xB4, 0xF7})) << "the wing is filled in blue";
  EXPECT_EQ(at(kSky), (std::vector<int>{0xFF, 0xDC, 0x55})) << "the paper is filled in yellow";
  EXPECT_EQ(at({500, 230}), (std::vector<int>{0xF9, 0x5F, 0x5C})) << "the brush painted red";

  const Outcome run = Play({"--headless", "--fixed-step", "--frames", std::to_string(back + 40), "--input",
                            (folder / "input.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> printed = run.Printed();
  const std::vector<std::string> story = {"paint started",
                                          "the easel is up",
                                          "the child takes the fill",
                                          "the easel shows the fish",
                                          "the easel shows the card",
                                          "the scratch card is all scratched off",
                                          "paint goes back to the catalogue",
                                          "the catalogue is up"};
  auto from = printed.begin();
  for (const std::string& line : story) {
    from = std::find(from, printed.end(), line);
    ASSERT_NE(from, printed.end()) << "no \"" << line << "\" in its place in\n" << kiln::Join(printed, "\n");
  }
  EXPECT_EQ(std::ranges::count_if(printed, [](const std::string& line) { return line.starts_with("the child fills"); }),
            3);
  EXPECT_THAT(run.Failures(), ElementsAre(kLogSwitchNotice));
}

/// Where the dress-up game answers on a 1280 x 720 screen: each piece on its hanger, and the bear's spots.
namespace wardrobe {
constexpr TouchScript::Point kBack{72, 648}, kAgain{1208, 648};
constexpr TouchScript::Point kPartyHat{140, 525}, kHeartShirt{1140, 385}, kHeartGlasses{1140, 105};
constexpr TouchScript::Point kHead{640, 590}, kBody{640, 230}, kEyes{640, 442};
}  // namespace wardrobe

TEST_F(Player, TheDressedBearCheersTheRoundArrowUndressesItAndTheBackButtonLeaves) {
  using namespace wardrobe;
  test::HttpServer server;
  ServeTheDressUpGame(server);
  TouchScript touches;
  ClaimTheDailyGift(touches, kWide);
  touches.Tap(kGiftGoneFrame,
              {kWide.dress.x, kWide.dress.y});  // the dress-up icon: it downloads the game and starts it
  int frame = kGiftGoneFrame + 280;
  for (const auto& [from, to] : {std::pair{kPartyHat, kHead}, {kHeartShirt, kBody}, {kHeartGlasses, kEyes}}) {
    frame = touches.Drag(frame + 4, {from, to});
  }
  const int undressed = touches.Tap(frame + 60, kAgain);
  // Once undressed, the heart shirt can go on again from its hanger.
  frame = touches.Drag(undressed + 4, {kHeartShirt, kBody});
  const int back = touches.Tap(frame + 4, kBack);
  folder.Write("input.json", touches.Json());

  const Outcome run = Play({"--headless", "--fixed-step", "--frames", std::to_string(back + 40), "--settings",
                            (folder / "server.json").string(), "--input", (folder / "input.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> printed = run.Printed();
  const std::vector<std::string> story = {
      "the wardrobe is open",       "the bear is all dressed up",       "the bear takes everything off",
      "the bear wears shirt_heart", "dress goes back to the catalogue", "the catalogue is up"};
  auto from = printed.begin();
  for (const std::string& line : story) {
    from = std::find(from, printed.end(), line);
    ASSERT_NE(from, printed.end()) << "no \"" << line << "\" in its place in\n" << kiln::Join(printed, "\n");
  }
  EXPECT_EQ(std::ranges::count(printed, "the bear is all dressed up"), 1) << "one shirt alone is no reason to cheer";
  EXPECT_THAT(run.Failures(), ElementsAre(kLogSwitchNotice));
}

/// Screen points, y up from the bottom, of what the child touches in the jelly game on one screen: the catalogue's
/// jelly icon, a swipe across the melon, the resting jelly, the pond and the house that goes home.
struct JellyLayout {
  const CatalogueScreen& catalogue;
  int swipe[4], jelly[2], pond[2], home[2];
};

constexpr JellyLayout kJellyWide{kWide, {170, 160, 400, 70}, {620, 290}, {1000, 120}, {60, 660}};
constexpr JellyLayout kJellyTall{kTall, {300, 1000, 540, 850}, {350, 560}, {330, 160}, {107, 1173}};

/// The shipped jelly game played by touches, past the daily gift and back to the catalogue.
void PlayTheJellyGame(const JellyLayout& screen, test::TempFolder& folder) {
  const auto at = [](int x, int y) { return TouchScript::Point{x, y}; };
  constexpr int kIn = kGiftGoneFrame;
  TouchScript touches;
  touches.Tap(kGiftTapFrame, at(screen.catalogue.todaysGift.x, screen.catalogue.todaysGift.y));
  touches.Tap(kGiftCloseFrame, at(screen.catalogue.giftClose.x, screen.catalogue.giftClose.y));
  touches.Tap(kIn, at(screen.catalogue.jelly.x, screen.catalogue.jelly.y));
  touches.Drag(kIn + 100, {at(screen.swipe[0], screen.swipe[1]), at(screen.swipe[2], screen.swipe[3])}, 10, 0);
  touches.Tap(kIn + 160, at(screen.jelly[0], screen.jelly[1]));
  touches.Tap(kIn + 180, at(screen.pond[0], screen.pond[1]));
  touches.Drag(kIn + 210, {at(screen.jelly[0], screen.jelly[1]), at(screen.jelly[0], screen.jelly[1] + 150)}, 10, 0);
  touches.Tap(kIn + 440, at(screen.home[0], screen.home[1]));
  folder.Write("input.json", touches.Json());

  const Outcome run = test::FinishPlayer(
      LaunchSmaller(folder.Root(), {"--headless", "--fixed-step", "--frames", std::to_string(kIn + 540), "--size",
                                    screen.catalogue.size, "--input", (folder / "input.json").string()}),
      folder.Root());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.Printed(),
              IsSupersetOf({"jelly started", "the picnic is laid out", "the child slices the Melon",
                            "the jelly giggles", "the pond ripples", "the jelly drops", "a new Melon grows"}));
  const std::vector<std::string> printed = run.Printed();
  const auto home = std::ranges::find(printed, "a new Melon grows");
  EXPECT_NE(std::find(home, printed.end(), "main app sees the scene MainApp_MainScene"), printed.end())
      << "the house goes back to the catalogue";
  EXPECT_THAT(run.Failures(), ElementsAre(kLogSwitchNotice));
  EXPECT_EQ(Player::FilesOf(folder / "data/persistent/AssetBundle/jelly"), Player::FilesOf(Player::Sample() / "jelly"))
      << "it ships";
}

TEST_F(Player, TheShippedJellyGameSlicesFruitWobblesItsJellyAndRipplesItsPondOnAWideScreen) {
  PlayTheJellyGame(kJellyWide, folder);
}

TEST_F(Player, TheShippedJellyGameSlicesFruitWobblesItsJellyAndRipplesItsPondOnATallScreen) {
  PlayTheJellyGame(kJellyTall, folder);
}

TEST_F(Player, SettingsLaidOverTheAssetTakeEffect) {
  folder.Write("quiet.json", R"({"IsLogEnabled": false})");
  const Outcome run =
      Play({"--headless", "--fixed-step", "--frames", "120", "--settings", (folder / "quiet.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("SettingAsset中日志已关闭，需要调试请打开！！"));
  EXPECT_THAT(run.Printed(), ElementsAre("main app started on pack version 1"));
}

TEST_F(Player, ABadOptionOrFileGivesOneClearLineAndExitCodeTwo) {
  folder.Write("unknown.json", R"({"IsLogEnabld": true})");
  folder.Write("broken.json", R"({"replies": )");
  folder.Write("touchless.json", R"([{"frame": 1}])");
  folder.Write("dense.json", R"({"dpi": 1e308})");
  folder.Write("three.json", R"({"safeArea": [0, 0, 1000]})");
  // Each with what its line must name.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "many"}, "--frames"},
      {{"--seed", "many"}, "--seed"},
      {{"--size", "1280"}, "--size"},
      {{"--size", "99999x99999"}, "--size"},
      {{"-headless"}, "-headless"},
      {{"--lua-annotations", ""}, "--lua-annotations"},
      {{"--settings", (folder / "missing.json").string()}, "missing.json"},
      {{"--settings", (folder / "unknown.json").string()}, "IsLogEnabld"},
      {{"--device", (folder / "broken.json").string()}, "broken.json"},
      {{"--device", (folder / "dense.json").string()}, "dpi"},
      {{"--device", (folder / "three.json").string()}, "safeArea"},
      {{"--input", (folder / "touchless.json").string()}, "touchless.json"},
      {{"--colour"}, "--colour"},
  };
  for (const auto& [arguments, named] : cases) {
    SCOPED_TRACE(kiln::Join(arguments, " "));
    // As given: the player is to refuse them, and draws nothing.
    const Outcome run = Finish(test::LaunchPlayer(folder.Root(), arguments));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, StartsWith("plumwick: "));
    EXPECT_THAT(run.err, HasSubstr(named));
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
  }
}

}  // namespace

TEST_F(Player, TheStartUpJoinsThePromotionToTheBridgesEvents) {
  folder.Write("device.json", R"({"replies": {"126": "GOOGLE_PLAY"}})");
  folder.Write("input.json", R"([{"frame": 60, "message": "Native_Callback", "text": "0#$#crosspromote#$#119"},
                                  {"frame": 61, "message": "Native_Callback", "text": "0#$#crosspromote#$#120"}])");
  const Outcome run = Play({"--headless", "--fixed-step", "--frames", "90", "--device",
                            (folder / "device.json").string(), "--input", (folder / "input.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("PROMOTE: OnInterstitialStart"));
  EXPECT_THAT(run.out, HasSubstr("PROMOTE: showing count = 1"));
  EXPECT_THAT(run.out, HasSubstr("PROMOTE: OnInterstitialStop"));
}

TEST_F(Player, AGameStartsOnlyFromAPressThatBeganAndEndedOnItsIcon) {
  // Past the daily gift: a press on the settings let go over the paint icon, a press on the paint icon let go over
  // the jelly icon, and then a tap on the jelly icon.
  TouchScript touches;
  ClaimTheDailyGift(touches, kWide);
  int frame = touches.Drag(kGiftGoneFrame, {{kWide.settings.x, kWide.settings.y}, {kWide.paint.x, kWide.paint.y}});
  frame = touches.Drag(frame + 10, {{kWide.paint.x, kWide.paint.y}, {kWide.jelly.x, kWide.jelly.y}});
  const int tap = touches.Tap(frame + 10, {kWide.jelly.x, kWide.jelly.y});
  folder.Write("input.json", touches.Json());

  const Outcome run = Play({"--headless", "--fixed-step", "--frames", std::to_string(tap + 60), "--input",
                            (folder / "input.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> printed = run.Printed();
  EXPECT_THAT(printed, Not(Contains("paint started"))) << "neither press that began elsewhere starts paint";
  EXPECT_THAT(printed, Not(Contains("the catalogue opens the settings"))) << "nor opens the settings it left";
  EXPECT_THAT(printed, Contains("jelly started"));
  EXPECT_THAT(run.Failures(), ElementsAre(kLogSwitchNotice));
}

/// A game played through a resize: from 1280 x 720, where the daily gift is claimed, the screen takes the first size,
/// the game's icon there is tapped, and the screen takes the second size. What is then touched lies where the second
/// size's own layout puts it, in pixels from the bottom left: a part still laid out for the first size is elsewhere, a
/// sliver or off the screen.
struct ScreenResize {
  const char* name;
  std::pair<int, int> first;
  TouchScript::Point icon;
  std::pair<int, int> second;
  int settle;  // frames from the tap on the icon until the game is up
  std::vector<std::vector<TouchScript::Point>> touches;
  std::vector<std::string> says;
};

const ScreenResize kResizes[] = {
    // Its pictures, its pot and its back button.
    {"paint_1170x540_to_960x720",
     {1170, 540},
     {345, 300},
     {960, 720},
     60,
     {{{70, 342}}, {{900, 548}}, {{52, 668}}},
     {"the easel is up", "the easel shows the fish", "the child takes the fill", "paint goes back to the catalogue"}},
    // Its pond and its house.
    {"jelly_960x720_to_1280x480",
     {960, 720},
     {480, 330},
     {1280, 480},
     60,
     {{{900, 80}}, {{40, 440}}},
     {"the picnic is laid out", "the pond ripples", "main app sees the scene MainApp_MainScene"}},
    // A shirt from its hanger onto the bear.
    {"dress_1280x720_to_720x1280",
     {1280, 720},
     {kWide.dress.x, kWide.dress.y},
     {720, 1280},
     300,
     {{{360, 250}, {360, 720}}},
     {"the wardrobe is open", "the bear wears shirt_heart"}},
};

class PlayerResize : public Player, public WithParamInterface<ScreenResize> {};

TEST_P(PlayerResize, AGameLaysItselfOutAgainWhenTheScreenIsResized) {
  const ScreenResize& c = GetParam();
  test::HttpServer server;
  ServeTheDressUpGame(server);
  TouchScript touches;
  ClaimTheDailyGift(touches, kWide);
  touches.Resize(kGiftGoneFrame, c.first.first, c.first.second);
  int frame = touches.Tap(kGiftGoneFrame + 20, c.icon) + c.settle;
  touches.Resize(frame, c.second.first, c.second.second);
  frame += 20;
  for (const std::vector<TouchScript::Point>& touch : c.touches) frame = touches.Drag(frame, touch) + 30;
  folder.Write("input.json", touches.Json());

  const Outcome run = Play({"--headless", "--fixed-step", "--frames", std::to_string(frame + 30), "--settings",
                            (folder / "server.json").string(), "--input", (folder / "input.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(InOrder(run.Printed(), c.says));
  EXPECT_THAT(run.Failures(), ElementsAre(kLogSwitchNotice));
}

INSTANTIATE_TEST_SUITE_P(Sample, PlayerResize, ValuesIn(kResizes),
                         [](const auto& test) { return std::string(test.param.name); });

/// A panel opened on a 1280 x 720 screen that then takes another size: its parts are touched where that size's own
/// layout puts them, whole on the screen however long or narrow it is, in pixels from the bottom left. A panel still
/// laid out for the first screen, or one scaled past the new one's edges, has its close button elsewhere or off it.
struct TurnedPanels {
  const char* name;
  std::pair<int, int> size;
  Point todaysGift, giftClose, settingsClose, moreGames;
};

const TurnedPanels kTurns[] = {
    {"tall", {720, 1280}, kTall.todaysGift, kTall.giftClose, kTall.settingsClose, kTall.moreGames},
    {"very_wide", {2000, 400}, {782, 183}, {1272, 322}, {1267, 307}, {1888, 107}},
    {"very_tall", {400, 1600}, {94, 894}, {339, 1033}, {356, 941}, {299, 105}},
};

class PlayerTurn : public Player, public WithParamInterface<TurnedPanels> {};

TEST_P(PlayerTurn, TheDailyGiftAndTheSettingsOpenedOnAWideScreenAnswerWhereTheNewSizesLayoutPutsThem) {
  // The daily gift turned as it opens, claimed and closed; then the settings opened on the wide screen, turned, and
  // closed, which lets the more-games entry below them answer.
  const TurnedPanels& c = GetParam();
  constexpr int kSettings = kGiftGoneFrame + 20, kSettingsClose = kSettings + 140, kMoreGames = kSettingsClose + 160;
  TouchScript touches;
  touches.Resize(60, c.size.first, c.size.second);
  touches.Tap(kGiftTapFrame, {c.todaysGift.x, c.todaysGift.y});
  touches.Tap(kGiftCloseFrame, {c.giftClose.x, c.giftClose.y});
  touches.Resize(kGiftGoneFrame, 1280, 720);
  touches.Tap(kSettings, {kWide.settings.x, kWide.settings.y});
  touches.Resize(kSettings + 80, c.size.first, c.size.second);
  touches.Tap(kSettingsClose, {c.settingsClose.x, c.settingsClose.y});
  touches.Tap(kMoreGames, {c.moreGames.x, c.moreGames.y});
  folder.Write("input.json", touches.Json());
  const Outcome run = Play({"--headless", "--fixed-step", "--frames", std::to_string(kMoreGames + 40), "--input",
                            (folder / "input.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(InOrder(run.Printed(), {"the catalogue opens the daily gift", "the child has 10 coins",
                                      "the daily gift is closed", "the catalogue opens the settings"}));
  EXPECT_THAT(run.out, HasSubstr("ACTION 25 ")) << "the more-games entry, once the settings have closed";
  EXPECT_THAT(run.Failures(), ElementsAre(kLogSwitchNotice));
}

INSTANTIATE_TEST_SUITE_P(Sample, PlayerTurn, ValuesIn(kTurns),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Player, TheJellysPondKeepsBelowItsRimAfterAFastSwipe) {
  // A tap on the water, whose drops have fallen back long before the end, then fast swipes across the pond and back,
  // begun beside it, and the screen when their ripples have met. Above the pond's rim, between the trees, lie only
  // grass, hills and trunks: no water.
  TouchScript touches;
  ClaimTheDailyGift(touches, kWide);
  touches.Tap(kGiftGoneFrame, {kWide.jelly.x, kWide.jelly.y});
  touches.Tap(kGiftGoneFrame + 60, {1000, 120});
  int frame = kGiftGoneFrame + 120;
  for (int i = 0; i < 3; ++i) frame = touches.Drag(frame, {{770, 140}, {1200, 100}, {770, 130}}, 3, 0);
  folder.Write("input.json", touches.Json());
  const Outcome run = Play({"--headless", "--fixed-step", "--frames", std::to_string(frame + 45), "--screenshot",
                            (folder / "shot.png").string(), "--input", (folder / "input.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_THAT(run.Printed(), Contains("the pond ripples"));
  const kiln::Pixels shot = kiln::Pixels::Decode(kiln::ReadFile(folder / "shot.png"));
  int water = 0;
  for (int y = 200; y < 250; ++y) {
    for (int x = 830; x < 1170; ++x) {
      const kiln::Color32 pixel = shot.At(x, y);
      water += pixel.b > pixel.r + 60 && pixel.b > pixel.g + 20 ? 1 : 0;
    }
  }
  EXPECT_EQ(water, 0) << "pixels of water above the rim";
}
