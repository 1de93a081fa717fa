#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <set>

#include "core/crypto/crypt_utils.h"
#include "core/files/zip_helper.h"
#include "kiln/assets/checksum.h"
#include "kiln/net/url.h"
#include "kiln/reflect/json.h"
#include "kiln/system/text.h"
#include "support/http_server.h"
#include "support/packs.h"
#include "support/player_process.h"
#include "support/temp_folder.h"

// The built player downloads a game of a few bundles of a few MiB from a loopback server that sends a few MiB a
// second, and is killed at random moments, or meets a broken network or server. Whatever happens, the game that was
// installed stays playable, whole, and the next run online ends with the server's version and nothing left over.
//
// The number of trials of each kind is PLUMWICK_DOWNLOAD_TRIALS (a small sample by default); each kind's tally goes to
// standard output as a line "TALLY ...", which scripts/download-trials gathers into a table.

namespace {

using namespace testing;
namespace fs = std::filesystem;
using Reply = test::HttpServer::Reply;
using Request = test::HttpServer::Request;
using Clock = std::chrono::steady_clock;

constexpr size_t kBlobBytes = 2 << 20;
constexpr size_t kBytesPerSecond = 4 << 20;
constexpr char kGame[] = "crate";
constexpr int kFrames = 1'000'000;
/// The server's time after the bytes of a partial download.
constexpr int64_t kTrailerBytes = 32;

/// Whether the whole set runs, rather than the sample that the continuous integration runs.
bool IsWholeSet() { return std::getenv("PLUMWICK_DOWNLOAD_TRIALS") != nullptr; }

int Trials(int sample) {
  return IsWholeSet() ? std::max(std::atoi(std::getenv("PLUMWICK_DOWNLOAD_TRIALS")), 1) : sample;
}

/// Letters that differ from place to place, so that a piece in the wrong place shows. A script reads them as text.
std::string Bytes(size_t count, unsigned seed) {
  constexpr int kLetters = 26;
  std::string bytes(count, '\0');
  unsigned state = seed;
  for (char& byte : bytes) {
    state = state * 1'103'515'245u + 12'345u;
    byte = static_cast<char>('a' + (state >> 16) % kLetters);
  }
  return bytes;
}

/// What a start of the player showed of the game.
enum class Seen { kVersion1, kVersion2, kNotInstalled, kBroken };

constexpr std::array<const char*, 4> kSeenNames = {"whole v1", "whole v2", "not installed", "broken"};

/// A main app that downloads the game when the settings name a server, and plays what is installed in any case, and a
/// game whose start names its version and the MD5 of each bundle's content. The game quits the player.
constexpr char kMainApp[] = R"(
GameMain = {}
local kGame = "crate"

local function Play()
  if ResourcesManager.LoadByteFile(Common.GetFileFullName("ResourcesManifest.cfg", kGame)) == nil then
    print("main app: crate is not installed")
    return Application.Quit(0)
  end
  print("main app: starts crate")
  GameManager.Instance:StartGame(kGame)
end

local function FetchAndPlay()
  local settings = SettingReader.ScriptableObject
  if not settings.IsUsingServer then return Play() end
  coroutine.yield(SummaryModel.Load(settings.MainAppName))
  coroutine.yield(Wait.Until(function() return not BackgroundResManager.HasTaskToRun() end))
  local summary = SummaryModel.Instance
  if not (summary and summary.gameconfig[kGame]) then
    print("main app: nothing to download")
    return Application.Quit(0)
  end
  local downloads = GameDownloaderManager.Instance
  local outcome
  downloads.OnError:Add(function(downloader, code, message) outcome = outcome or ("failed: " .. code) end)
  downloads.OnDone:Add(function(downloader)
    local aborted = downloader.CurrentState == GameDownloader.emState.Abort
    outcome = outcome or (downloader.IsFailed and "failed" or (aborted and "aborted" or "done"))
    if aborted then print("main app: the download is aborted") end
  end)
  downloads:StartDownload(settings.SummaryServer, kGame)
  coroutine.yield(Wait.Until(function() return outcome ~= nil end))
  print("main app: the download is " .. outcome)
  Play()
end

function GameMain.Start()
  print("main app: the fix has run " .. Preferences.GetInt("fixes", 0) .. " times")
  GameManager.Instance:StartRoutine(FetchAndPlay)
end

function GameMain.OnLevelWasLoaded(scene) end
function GameMain.OnApplicationQuit() end
)";

constexpr char kGameMain[] = R"(
GameMain = {{}}

function GameMain.Start()
  local parts = {{}}
  for _, blob in ipairs({{"Blob1", "Blob2", "Blob3", "Blob4"}}) do
    local asset = ResourcesManager.Load(TextAsset, "Assets/Game/crate/" .. blob .. "/data.bin")
    parts[#parts + 1] = blob .. "=" .. (asset and ZNUtils.Md5(asset.text) or "none")
  end
  print("crate: version {} " .. table.concat(parts, " "))
  Application.Quit(0)
end

function GameMain.OnLevelWasLoaded(scene) end
function GameMain.OnApplicationQuit() end
)";

constexpr char kFrameFunctions[] = R"(
function Update(deltaTime, unscaledDeltaTime) end
function LateUpdate() end
function FixedUpdate(fixedDeltaTime) end
)";

/// The server: the summary, two versions of the game's pack and a hot fix, each sent at a few MiB a second; and a
/// fault, when one is set, in place of what it would send.
class Site {
 public:
  using Fault = std::function<std::optional<Reply>(const Request&)>;

  Site(const fs::path& root, test::HttpServer& server) {
    server.Handle("/summary", [this](const Request&) {
      const std::lock_guard lock(mutex_);
      return Reply{.body = summary_};
    });
    server.Handle("/*", [this, root](const Request& request) {
      {
        const std::lock_guard lock(mutex_);
        ++asked_[request.path];
        if (const std::string range = request.Header("range"); !range.empty()) ranges_[request.path].push_back(range);
        if (fault_) {
          if (std::optional<Reply> reply = fault_(request)) return *reply;
        }
      }
      const auto file = kiln::TryJoinInside(root, kiln::PercentDecode(request.path.substr(1)));
      const auto content = file ? kiln::TryReadFile(*file) : std::nullopt;
      if (!content) return Reply{404, "not found"};
      Reply reply = test::HttpServer::FileReply(request, *content);
      reply.bytesPerSecond = kBytesPerSecond;
      return reply;
    });
  }

  void Publish(int version, const std::string& hotfix = {}) {
    const std::lock_guard lock(mutex_);
    summary_ = version ? fmt::format(R"({{"mainapp": {{"version": 1}}, "gamelist": ["crate"],
                                          "gameconfig": {{"crate": {{"version": {}}}}}{}}})",
                                     version, hotfix)
                       : fmt::format(R"({{"mainapp": {{"version": 1}}, "gamelist": []{}}})", hotfix);
  }

  void SetFault(Fault fault) {
    const std::lock_guard lock(mutex_);
    fault_ = std::move(fault);
  }

  int Asked(const std::string& path) {
    const std::lock_guard lock(mutex_);
    return asked_[path];
  }

  /// The Range headers of the requests for `path`, in order.
  std::vector<std::string> Ranges(const std::string& path) {
    const std::lock_guard lock(mutex_);
    return ranges_[path];
  }

 private:
  std::mutex mutex_;
  std::string summary_;
  Fault fault_;
  std::map<std::string, int> asked_;
  std::map<std::string, std::vector<std::string>> ranges_;
};

class Downloads : public Test {
 protected:
  static void SetUpTestSuite() {
    built_ = std::make_unique<test::TempFolder>();
    const test::TempFolder& root = *built_;
    for (int version : {1, 2}) {
      const fs::path project = root / fmt::format("project{}", version);
      const std::string game = (project / "Assets/Game/crate").string();
      kiln::ReplaceFile(fs::path(game) / "LuaScripts/CommonMain.lua.txt", kFrameFunctions);
      kiln::ReplaceFile(fs::path(game) / "LuaScripts/GameMain.lua.txt", fmt::format(kGameMain, version));
      // Version 2 changes one bundle, drops one and adds one.
      const std::map<std::string, unsigned> blobs =
          version == 1 ? std::map<std::string, unsigned>{{"Blob1", 1}, {"Blob2", 2}, {"Blob3", 3}}
                       : std::map<std::string, unsigned>{{"Blob1", 1}, {"Blob2", 22}, {"Blob4", 4}};
      std::string line = fmt::format("crate: version {}", version);
      for (const char* blob : {"Blob1", "Blob2", "Blob3", "Blob4"}) {
        const auto found = blobs.find(blob);
        std::string hash = "none";
        if (found != blobs.end()) {
          const std::string bytes = Bytes(kBlobBytes, found->second);
          kiln::ReplaceFile(fs::path(game) / blob / "data.bin", bytes);
          hash = plumwick::CryptUtils::Md5(bytes);
        }
        line += fmt::format(" {}={}", blob, hash);
      }
      (version == 1 ? line1_ : line2_) = line;
      test::BuildPack(project, kGame, version, root / fmt::format("site/game/crate/{}/AssetBundle", version));
    }
    const fs::path main = root / "project1/Assets/MainApp";
    kiln::ReplaceFile(main / "Prefabs/GameLaunch.prefab",
                      R"({ "name": "GameLaunch", "components": [{ "type": "LuaBehaviourMain",
                           "luaScript": { "asset": "Assets/MainApp/LuaScripts/Launch.lua.txt" } }] })");
    kiln::ReplaceFile(main / "LuaScripts/Launch.lua.txt", test::ScriptedClass(""));
    kiln::ReplaceFile(main / "LuaScripts/CommonMain.lua.txt", kFrameFunctions);
    kiln::ReplaceFile(main / "LuaScripts/GameMain.lua.txt", kMainApp);
    kiln::ReplaceFile(main / "Scenes/MainApp_MainScene.scene", R"({ "children": [] })");
    test::BuildPack(root / "project1", "mainapp", 1, root / "content/AssetBundle/mainapp");

    // A hot fix: a file for the main app's pack, and a command that counts its runs where a kill cannot undo them.
    kiln::ReplaceFile(root / "fix/mainapp/fixed.bin", Bytes(1 << 20, 9));
    plumwick::ZipHelper::CreateZip(root / "fix", root / "site/hotfix/fix.zip");
  }

  static void TearDownTestSuite() { built_.reset(); }

  Downloads() : site_(*built_ / "site", server_) {
    folder_.Write(
        "online.json",
        fmt::format(R"({{"IsUsingServer": true, "SummaryServer": "{0}", "TestSummaryServer": "{0}"}})", server_.Url()));
    folder_.Write("offline.json", R"({"IsUsingServer": false})");
  }

  fs::path Data() const { return folder_ / "data"; }
  fs::path Installed() const { return Data() / "persistent/AssetBundle/crate"; }

  std::vector<std::string> Arguments(bool isOnline) const {
    return {"--content",  (*built_ / "content").string(),
            "--data",     Data().string(),
            "--settings", (folder_ / (isOnline ? "online.json" : "offline.json")).string(),
            "--headless", "--fixed-step",
            "--size",     "320x180",  // nothing here looks at the screen, and a small one costs little to draw
            "--frames",   std::to_string(kFrames)};
  }

  test::PlayerOutput Play(bool isOnline) { return test::PlayerProcess(folder_.Root(), Arguments(isOnline)).Finish(); }

  /// Starts the player online and kills it after `delay`; gives whether it ended before that by itself.
  bool PlayAndKill(std::chrono::microseconds delay) {
    test::PlayerProcess player(folder_.Root(), Arguments(true));
    std::this_thread::sleep_for(delay);
    player.Kill();
    return player.Finish().exitCode == 0;
  }

  /// What a run showed of the game.
  static Seen SeenIn(const test::PlayerOutput& run) {
    const std::vector<std::string> printed = run.Printed();
    if (std::ranges::count(printed, line1_)) return Seen::kVersion1;
    if (std::ranges::count(printed, line2_)) return Seen::kVersion2;
    if (std::ranges::count(printed, std::string("main app: crate is not installed"))) return Seen::kNotInstalled;
    return Seen::kBroken;
  }

  static std::map<std::string, std::string> FilesOf(const fs::path& pack) {
    std::map<std::string, std::string> files;
    if (!fs::exists(pack)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(pack)) {
      if (entry.is_regular_file()) files[entry.path().lexically_relative(pack)] = kiln::Hash128(kiln::ReadFile(entry));
    }
    return files;
  }

  /// An online run ends with version 2 installed as the server has it, and nothing of the download left.
  AssertionResult ConvergesOnline() {
    site_.Publish(2);
    const test::PlayerOutput run = Play(true);
    if (SeenIn(run) != Seen::kVersion2) return AssertionFailure() << "online, it played: " << run.out;
    if (FilesOf(Installed()) != FilesOf(*built_ / "site/game/crate/2/AssetBundle")) {
      return AssertionFailure() << "the installed pack is not the server's: " << PrintToString(FilesOf(Installed()));
    }
    if (fs::exists(Data() / "persistent/AssetBundle/Cache/crate")) return AssertionFailure() << "a cache is left";
    return AssertionSuccess();
  }

  /// Installs version 1, once for the whole suite, and copies it into this test's data folder.
  void InstallVersion1() {
    if (!version1_) {
      version1_ = std::make_unique<test::TempFolder>();
      site_.Publish(1);
      const Clock::time_point begin = Clock::now();
      const test::PlayerOutput run = Play(true);
      fullRun_ = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin);
      ASSERT_EQ(SeenIn(run), Seen::kVersion1) << line1_ << "\n" << run.out;
      fs::copy(Data(), version1_->Root() / "data", fs::copy_options::recursive);
    }
    fs::remove_all(Data());
    fs::copy(version1_->Root() / "data", Data(), fs::copy_options::recursive);
  }

  static void Tally(const std::string& kind, const std::map<Seen, int>& seen, int trials, int converged) {
    std::string line = fmt::format("TALLY {} | {} |", kind, trials);
    for (size_t i = 0; i < kSeenNames.size(); ++i) {
      const auto found = seen.find(static_cast<Seen>(i));
      line += fmt::format(" {} |", found == seen.end() ? 0 : found->second);
    }
    std::cout << line << fmt::format(" {} |", converged) << std::endl;
  }

  /// Kills the player at random moments of an online run, each time from `prepare`, and checks what an offline and
  /// then an online start find.
  void KillAtRandom(const std::string& kind, int trials, const std::function<void()>& prepare,
                    const std::vector<Seen>& allowed) {
    std::mt19937 random(static_cast<unsigned>(std::hash<std::string>()(kind)));
    std::map<Seen, int> seen;
    int converged = 0;
    for (int trial = 0; trial < trials; ++trial) {
      prepare();
      const auto delay =
          std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, fullRun_.count() * 6 / 5)(random));
      SCOPED_TRACE(fmt::format("{}, killed after {} ms", kind, delay.count() / 1000));
      site_.Publish(2);
      PlayAndKill(delay);
      const test::PlayerOutput offline = Play(false);
      const Seen found = SeenIn(offline);
      ++seen[found];
      EXPECT_THAT(allowed, Contains(found)) << offline.out;
      const AssertionResult online = ConvergesOnline();
      converged += static_cast<bool>(online);
      EXPECT_TRUE(online);
    }
    Tally(kind, seen, trials, converged);
  }

  test::TempFolder folder_;
  test::HttpServer server_;
  Site site_;

  static inline std::unique_ptr<test::TempFolder> built_;
  static inline std::unique_ptr<test::TempFolder> version1_;
  static inline std::chrono::microseconds fullRun_{0};
  static inline std::string line1_, line2_;
};

TEST_F(Downloads, AFirstDownloadKilledAtAnyMomentLeavesTheGameWholeOrCleanlyNotInstalled) {
  InstallVersion1();
  KillAtRandom("first download", Trials(4), [&] { fs::remove_all(Data() / "persistent/AssetBundle/crate"); },
               {Seen::kVersion2, Seen::kNotInstalled});
}

TEST_F(Downloads, AnUpdateKilledAtAnyMomentLeavesTheOldVersionWholeOrTheNewOne) {
  InstallVersion1();
  KillAtRandom("update", Trials(4), [&] { InstallVersion1(); }, {Seen::kVersion1, Seen::kVersion2});
}

/// A fault of the network or of the server in the update to version 2, and what it must come to.
struct NetworkFault {
  const char* what;
  Site::Fault fault;
  bool isFailure = true;
  /// A fault that needs a part of a bundle waiting first.
  bool needsAPart = false;
  /// Left to the whole set, as the sample has one of its kind.
  bool isWholeSetOnly = false;
};

/// Each fault is a test of its own, so that a busy machine plays one at a time within a test's time.
class NetworkFaults : public Downloads, public testing::WithParamInterface<int> {
 public:
  static constexpr int kCount = 15;

 protected:
  static constexpr char kBlob[] = "/game/crate/2/AssetBundle/crate/blob2";

  static Site::Fault At(std::string path, Reply reply) {
    return [path, reply](const Request& request) -> std::optional<Reply> {
      if (request.path == path) return reply;
      return std::nullopt;
    };
  }

  /// A reply cut short after the server gave the file's time, so that a part waits to be resumed.
  static Reply Cut() {
    const fs::path blob = *built_ / "site" / (kBlob + 1);
    const auto time = std::chrono::file_clock::to_sys(fs::last_write_time(blob));
    return {.body = kiln::ReadFile(blob),
            .headers = {{"Last-Modified", kiln::FormatHttpDate(std::chrono::system_clock::to_time_t(time))}},
            .cutAfter = kBlobBytes / 3};
  }

  static std::vector<NetworkFault> All() {
    const auto at = &NetworkFaults::At;
    const Reply cut = Cut();
    const std::string blob = kBlob;
    const std::string folder1 = "/game/crate/1/AssetBundle/";
    const std::string folder2 = "/game/crate/2/AssetBundle/";
    const fs::path site = *built_ / "site";
    const std::string blobBytes = kiln::ReadFile(site / blob.substr(1));
    std::string damaged = blobBytes;
    damaged[kBlobBytes / 2] ^= 0x5A;
    const std::string config2 = kiln::ReadFile(site / (folder2.substr(1) + "ResourcesManifest.cfg"));
    const std::string main2 = kiln::ReadFile(site / (folder2.substr(1) + "AssetBundle"));
    std::string damagedMain = main2;
    for (size_t i = damagedMain.size() / 3; i < damagedMain.size() / 3 + 64 && i < damagedMain.size(); ++i) {
      damagedMain[i] = '#';
    }
    return {
        {"a transfer cut short", at(blob, cut)},
        {"a connection reset", at(blob, {.raw = "HTTP/1.1 200 OK\r\nContent-Length: 9999999\r\n\r\npart"}), true, false,
         true},
        {"damaged bytes", at(blob, {.body = damaged})},
        {"404", at(blob, {.status = 404}), true, false, true},
        {"500", at(blob, {.status = 500})},
        {"403", at(blob, {.status = 403}), true, false, true},
        {"always 304", [](const Request&) { return Reply{.status = 304}; }},
        {"an empty 200", at(blob, {.body = ""}), true, false, true},
        {"a truncated ResourcesManifest.cfg", at(folder2 + "ResourcesManifest.cfg", {.body = config2.substr(0, 100)})},
        {"a damaged AssetBundle", at(folder2 + "AssetBundle", {.body = damagedMain}), true, false, true},
        {"ResourcesManifest.cfg of v2 beside AssetBundle of v1",
         at(folder2 + "AssetBundle", {.body = kiln::ReadFile(site / (folder1.substr(1) + "AssetBundle"))})},
        {"AssetBundle of v2 beside ResourcesManifest.cfg of v1",
         at(folder2 + "ResourcesManifest.cfg",
            {.body = kiln::ReadFile(site / (folder1.substr(1) + "ResourcesManifest.cfg"))}),
         true, false, true},
        {"a 206 from the wrong offset to a range",
         [blob, blobBytes](const Request& request) -> std::optional<Reply> {
           if (request.path != blob || request.Header("range").empty()) return std::nullopt;
           return Reply{.status = 206,
                        .body = blobBytes,
                        .headers = {{"Content-Range", fmt::format("bytes 0-{}/{}", kBlobBytes - 1, kBlobBytes)}}};
         },
         true, true},
        {"a 200 to a range, which is the whole file",
         [blob, blobBytes](const Request& request) -> std::optional<Reply> {
           if (request.path != blob || request.Header("range").empty()) return std::nullopt;
           return Reply{.body = blobBytes};
         },
         false, true, true},
        {"a stall", at(blob, {.body = blobBytes, .stallAfter = kBlobBytes / 4}), true, false, true},
    };
  }
};

TEST_P(NetworkFaults, EachFailsTheUpdateLeavesTheOldVersionPlayableAndTheNextRunConverges) {
  const std::vector<NetworkFault> all = All();
  ASSERT_EQ(all.size(), kCount);
  const NetworkFault& c = all[GetParam()];
  if (c.isWholeSetOnly && !IsWholeSet()) GTEST_SKIP() << c.what << ": left to the whole set";
  SCOPED_TRACE(c.what);
  InstallVersion1();
  site_.Publish(2);
  if (c.needsAPart) {
    site_.SetFault(At(kBlob, Cut()));
    ASSERT_EQ(SeenIn(Play(true)), Seen::kVersion1);
    ASSERT_TRUE(fs::exists(Installed() / ".incoming/crate/blob2.download"));
  }
  site_.SetFault(c.fault);
  const test::PlayerOutput faulted = Play(true);
  site_.SetFault(nullptr);
  const bool isFailure = kiln::Contains(faulted.out, "LUA: main app: the download is failed");
  const std::vector<std::string> printed = faulted.Printed();
  const auto said =
      std::ranges::find_if(printed, [](const auto& line) { return line.starts_with("main app: the download"); });
  std::cout << fmt::format("FAULT {} | {}", c.what, said == printed.end() ? "?" : *said) << std::endl;
  EXPECT_EQ(isFailure, c.isFailure) << faulted.out;
  const Seen seenThen = SeenIn(faulted);
  EXPECT_EQ(seenThen, c.isFailure ? Seen::kVersion1 : Seen::kVersion2) << "played right after";
  const Seen offline = SeenIn(Play(false));
  EXPECT_EQ(offline, c.isFailure ? Seen::kVersion1 : Seen::kVersion2);
  const AssertionResult online = ConvergesOnline();
  EXPECT_TRUE(online);
  std::cout << fmt::format("TALLY faults | 1 | {} | {} | {} |", int{isFailure},
                           int{seenThen == offline && offline != Seen::kBroken}, int{static_cast<bool>(online)})
            << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Downloads, NetworkFaults, testing::Range(0, NetworkFaults::kCount));

TEST_F(Downloads, AHotFixKilledAtAnyMomentIsFetchedOnceAndItsCommandRunsAtMostTwice) {
  const std::string hotfix =
      fmt::format(R"json(, "hotfixInfo": {{"url": "{}/hotfix/fix.zip", "luaCmd": "Preferences.SetInt('fixes', )json"
                  R"json(Preferences.GetInt('fixes', 0) + 1)"}})json",
                  server_.Url());
  std::mt19937 random(7);
  const int trials = Trials(3);
  int fetchedOnce = 0, inPlace = 0, ranAtMostTwice = 0, cutInside = 0, resumed = 0, clean = 0;
  std::map<int, int> runs;
  for (int trial = 0; trial < trials; ++trial) {
    fs::remove_all(Data());
    site_.Publish(0, hotfix);
    const int askedBefore = site_.Asked("/hotfix/fix.zip");
    // The archive comes at the hot fixes' own pace; kills land until it is merged and run a start later.
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, 4'000'000)(random));
    SCOPED_TRACE(fmt::format("killed after {} ms", delay.count() / 1000));
    std::optional<int> askedWhenWhole;
    const auto tasks = [&] {
      return kiln::TryReadFile(Data() / "persistent/AssetBundle/background/task_info.json").value_or("");
    };
    const fs::path partial = Data() / "persistent/AssetBundle/background/fix.zip.download";
    // Where kills inside the archive's body left it, each to be resumed from there by a later start.
    std::set<std::string> resumeFrom;
    // Killed at the first start, and at two more soon after they begin; then started until the fix is finished.
    for (int start = 0; start < 12 && (start < 3 || !kiln::Contains(tasks(), "\"_state\":4")); ++start) {
      if (start == 0) {
        PlayAndKill(delay);
      } else if (start < 3) {
        PlayAndKill(std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, 600'000)(random)));
      } else {
        Play(true);
      }
      if (!askedWhenWhole && !tasks().empty() && !kiln::Contains(tasks(), "\"_state\":0")) {
        askedWhenWhole = site_.Asked("/hotfix/fix.zip");
      }
      std::error_code missing;
      const auto kept = static_cast<int64_t>(fs::file_size(partial, missing));
      if (!missing && kept > kTrailerBytes) resumeFrom.insert(fmt::format("bytes={}-", kept - kTrailerBytes));
    }
    const std::vector<std::string> ranges = site_.Ranges("/hotfix/fix.zip");
    for (const std::string& range : resumeFrom) {
      const bool isResumed = std::ranges::count(ranges, range) > 0;
      ++cutInside;
      resumed += isResumed;
      EXPECT_TRUE(isResumed) << "not resumed from " << range;
    }
    const test::PlayerOutput last = Play(true);
    const auto fixed = kiln::TryReadFile(Data() / "persistent/AssetBundle/mainapp/fixed.bin");
    inPlace += fixed == Bytes(1 << 20, 9);
    EXPECT_TRUE(fixed == Bytes(1 << 20, 9)) << last.out;
    EXPECT_THAT(kiln::TryReadFile(Data() / "persistent/AssetBundle/background/task_info.json").value_or(""),
                HasSubstr("\"_state\":4"));
    ASSERT_TRUE(askedWhenWhole);
    const bool isOnce = site_.Asked("/hotfix/fix.zip") == *askedWhenWhole;
    fetchedOnce += isOnce;
    EXPECT_TRUE(isOnce) << "asked " << site_.Asked("/hotfix/fix.zip") - askedBefore << " times";
    int count = -1;
    for (const std::string& line : last.Printed())
      std::sscanf(line.c_str(), "main app: the fix has run %d times", &count);
    ++runs[count];
    ranAtMostTwice += count >= 1 && count <= 2;
    EXPECT_THAT(count, AllOf(Ge(1), Le(2)));
    // Of the finished task, only its line in the list.
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(Data() / "persistent/AssetBundle/background")) {
      if (!entry.is_directory()) left.push_back(entry.path().filename().string());
    }
    clean += left == std::vector<std::string>{"task_info.json"};
    EXPECT_THAT(left, ElementsAre("task_info.json"));
  }
  std::cout << fmt::format("TALLY hot fix | {} | {} | {} | {} | {} | {} | {} |", trials, fetchedOnce, inPlace,
                           ranAtMostTwice, cutInside, resumed, clean)
            << std::endl;
}

/// Runs a shell command of the test's own, such as chattr, and gives whether it worked.
bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST_F(Downloads, ADamagedInstalledBundleIsFetchedAgainAndTheDownloadIsNeverDoneOverIt) {
  const std::string blob = "crate/blob2";
  const std::string whole = kiln::ReadFile(*built_ / "site/game/crate/1/AssetBundle" / blob);
  const struct {
    const char* what;
    std::string bytes;
  } damages[] = {
      {"cut to 1000 bytes", whole.substr(0, 1000)},
      {"198 KB overwritten at the same size", whole.substr(0, 100'000) + Bytes(198'000, 77) + whole.substr(298'000)},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    InstallVersion1();
    site_.Publish(1);
    kiln::ReplaceFile(Installed() / blob, damage.bytes);
    const int asked = site_.Asked("/game/crate/1/AssetBundle/" + blob);
    const test::PlayerOutput run = Play(true);
    // Done, and only that: the quit after it does not end it again as aborted.
    EXPECT_THAT(run.Printed(), Contains("main app: the download is done"));
    EXPECT_THAT(run.Printed(), Not(Contains("main app: the download is aborted")));
    EXPECT_EQ(SeenIn(run), Seen::kVersion1) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("local files are right")));
    EXPECT_EQ(site_.Asked("/game/crate/1/AssetBundle/" + blob), asked + 1);
    EXPECT_EQ(kiln::ReadFile(Installed() / blob), whole);
    EXPECT_EQ(SeenIn(Play(false)), Seen::kVersion1);
  }
}

TEST_F(Downloads, ABundleDamagedWithoutAChangeOfSizeOrTimeIsSetAsideWhenReadAndFetchedByTheNextDownload) {
  const std::string blob = "crate/blob2";
  const std::string whole = kiln::ReadFile(*built_ / "site/game/crate/1/AssetBundle" / blob);
  InstallVersion1();
  site_.Publish(1);
  // A run online remembers the check of each bundle by its size and time; then a failing card changes bytes of one
  // and neither.
  ASSERT_EQ(SeenIn(Play(true)), Seen::kVersion1);
  const fs::file_time_type time = fs::last_write_time(Installed() / blob);
  {
    std::fstream file(Installed() / blob, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(300'000);
    file << std::string(200'000, 'z');
  }
  fs::last_write_time(Installed() / blob, time);
  const int asked = site_.Asked("/game/crate/1/AssetBundle/" + blob);

  const test::PlayerOutput damaged = Play(true);
  EXPECT_THAT(damaged.out,
              HasSubstr(fmt::format("the bundle {} is damaged; it is set aside", (Installed() / blob).string())));
  EXPECT_FALSE(fs::exists(Installed() / blob));
  const test::PlayerOutput mended = Play(true);
  EXPECT_THAT(mended.Printed(), Contains("main app: the download is done"));
  EXPECT_EQ(SeenIn(mended), Seen::kVersion1) << mended.out;
  EXPECT_EQ(site_.Asked("/game/crate/1/AssetBundle/" + blob), asked + 1);
  EXPECT_TRUE(kiln::ReadFile(Installed() / blob) == whole);
}

TEST_F(Downloads, ADamagedMainAppBundleIsCopiedBackFromTheShippedPackOrTheStartFailsWithTheReason) {
  InstallVersion1();
  const fs::path scripts = Data() / "persistent/AssetBundle/mainapp/mainapp/luascripts";
  const std::string shipped = kiln::ReadFile(*built_ / "content/AssetBundle/mainapp/mainapp/luascripts");
  kiln::ReplaceFile(scripts, shipped.substr(0, 500));
  const test::PlayerOutput mended = Play(false);
  EXPECT_EQ(mended.exitCode, 0);
  EXPECT_EQ(SeenIn(mended), Seen::kVersion1) << mended.out;
  EXPECT_EQ(kiln::ReadFile(scripts), shipped);

  // A shipped pack damaged as well leaves nothing to mend it with.
  const fs::path content = folder_ / "content";
  fs::copy(*built_ / "content", content, fs::copy_options::recursive);
  kiln::ReplaceFile(content / "AssetBundle/mainapp/mainapp/luascripts", shipped.substr(0, 500));
  kiln::ReplaceFile(scripts, shipped.substr(0, 500));
  std::vector<std::string> arguments = Arguments(false);
  arguments[1] = content.string();
  const test::PlayerOutput dead = test::PlayerProcess(folder_.Root(), arguments).Finish();
  EXPECT_NE(dead.exitCode, 0);
  EXPECT_THAT(dead.out, HasSubstr("the main app cannot run"));
  EXPECT_THAT(dead.out, HasSubstr("mainapp/luascripts"));
}

TEST_F(Downloads, AnUpdateThatCannotBeFinishedIsNeverPlayedMixedNorBlocksTheNextDownload) {
  const fs::path site2 = *built_ / "site/game/crate/2/AssetBundle";
  // The journal of an update to version 2 written, and its first moves made, when the finish meets a fault.
  const auto halfCommitted = [&](const std::string& journal) {
    InstallVersion1();
    for (const char* config : {"AssetBundle", "ResourcesManifest.cfg"}) {
      fs::create_directories(Installed() / ".commit");
      fs::copy(site2 / config, Installed() / ".commit" / config);
    }
    kiln::ReplaceFile(Installed() / ".commit/journal.json", journal);
    fs::remove(Installed() / "ResourcesManifest.cfg");
    fs::copy(site2 / "crate/blob4", Installed() / "crate/blob4");
    kiln::ReplaceFile(Installed() / ".incoming/crate/blob2", kiln::ReadFile(site2 / "crate/blob2"));
  };
  const std::string journal = R"({"Version": 2, "Moves": ["crate/blob2", "crate/blob4"], "Removes": ["crate/blob3"]})";
  const fs::path stuck = Installed() / "crate/blob3";
  const struct {
    const char* what;
    std::function<void()> fault;
    std::function<void()> mend;
  } cases[] = {
      {"a damaged journal", [&] { halfCommitted(journal.substr(0, 40)); }, [] {}},
      {"a file that cannot be deleted",
       [&] {
         halfCommitted(journal);
         ASSERT_TRUE(Shell(fmt::format("chattr +i '{}'", stuck.string())));
       },
       [&] { ASSERT_TRUE(Shell(fmt::format("chattr -i '{}'", stuck.string()))); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.fault();
    const test::PlayerOutput offline = Play(false);
    c.mend();
    EXPECT_EQ(SeenIn(offline), Seen::kNotInstalled) << offline.out;
    EXPECT_THAT(offline.out, HasSubstr("cannot be finished"));
    EXPECT_TRUE(ConvergesOnline());
  }
}

TEST_F(Downloads, ASecondPlayerOnTheDataFolderAndAReadOnlyDataFolderStopWithTheReason) {
  InstallVersion1();
  // The first player waits for a download that never comes.
  site_.Publish(2);
  site_.SetFault([](const Request& request) -> std::optional<Reply> {
    if (!kiln::Contains(request.path, "/game/crate/2/")) return std::nullopt;
    return Reply{.body = "held", .stallAfter = 1};
  });
  test::PlayerProcess first(folder_.Root(), Arguments(true));
  // The system's table of file locks tells when the first player holds the folder, without taking the lock itself.
  const fs::path lockFile = Data() / "persistent/.lock";
  const auto isHeld = [&] {
    struct stat file {};
    if (::stat(lockFile.c_str(), &file) != 0) return false;
    const std::string inode = fmt::format(":{} ", file.st_ino);
    return std::ranges::any_of(kiln::Split(kiln::ReadFile("/proc/locks"), "\n"), [&](const std::string& line) {
      return kiln::Contains(line, "FLOCK") && kiln::Contains(line, inode);
    });
  };
  const Clock::time_point giveUp = Clock::now() + std::chrono::minutes(3);
  while (!isHeld() && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(isHeld());
  const test::TempFolder elsewhere;
  const std::optional<test::PlayerOutput> second = test::PlayerProcess(elsewhere.Root(), Arguments(false)).Finish();
  first.Kill();
  first.Finish();
  site_.SetFault(nullptr);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->exitCode, 1);
  EXPECT_THAT(second->err, HasSubstr("another player is running on the data folder"));

  const fs::path persistent = Data() / "persistent";
  ASSERT_TRUE(Shell(fmt::format("chattr +i '{}'", persistent.string())));
  const test::PlayerOutput readOnly = Play(false);
  ASSERT_TRUE(Shell(fmt::format("chattr -i '{}'", persistent.string())));
  EXPECT_EQ(readOnly.exitCode, 1);
  EXPECT_THAT(readOnly.err, HasSubstr("cannot write to the data folder"));
  EXPECT_EQ(SeenIn(Play(false)), Seen::kVersion1);
}

TEST_F(Downloads, AQuitWhileTheGameDownloadsEndsTheDownloadAsAbortedToTheScripts) {
  InstallVersion1();
  site_.Publish(2);
  const std::string blob = "/game/crate/2/AssetBundle/crate/blob2";
  site_.SetFault([blob](const Request& request) -> std::optional<Reply> {
    if (request.path != blob) return std::nullopt;
    return Reply{.body = std::string(kBlobBytes, 'x'), .stallAfter = 1000};
  });
  // The player's data folder is the test's, as LaunchPlayer names it.
  std::vector<std::string> arguments = Arguments(true);
  arguments.erase(std::ranges::find(arguments, "--data"), std::ranges::find(arguments, "--data") + 2);
  const pid_t player = test::LaunchPlayer(folder_.Root(), arguments);
  const Clock::time_point giveUp = Clock::now() + std::chrono::minutes(3);
  while (site_.Asked(blob) == 0 && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(player, SIGTERM);
  const test::PlayerOutput run = test::FinishPlayer(player, folder_.Root());
  ASSERT_GT(site_.Asked(blob), 0) << run.out << run.err;
  site_.SetFault(nullptr);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_THAT(run.Printed(), Contains("main app: the download is aborted"));
  EXPECT_THAT(run.Printed(), Not(Contains("main app: the download is done")));
}

}  // namespace

namespace {

TEST_F(Downloads, ABundleThatAHotFixReplacesIsKeptAsPlacedUntilANewVersionReplacesIt) {
  // The hot fix puts version 2's crate/blob2 in place of version 1's, leaving the pack's manifests as they were.
  const fs::path fix = folder_ / "bundlefix";
  fs::create_directories(fix / "crate/crate");
  fs::copy(*built_ / "site/game/crate/2/AssetBundle/crate/blob2", fix / "crate/crate/blob2");
  plumwick::ZipHelper::CreateZip(fix, *built_ / "site/hotfix/bundlefix.zip");
  const std::string hotfix =
      fmt::format(R"(, "hotfixInfo": {{"url": "{}/hotfix/bundlefix.zip", "luaCmd": ""}})", server_.Url());
  const std::string blob = "/game/crate/1/AssetBundle/crate/blob2";
  std::string fixed = line1_;
  fixed.replace(fixed.find("Blob2=") + 6, 32, plumwick::CryptUtils::Md5(Bytes(kBlobBytes, 22)));

  InstallVersion1();
  site_.Publish(1, hotfix);
  const int asked = site_.Asked(blob);
  // A run fetches the fix, which the next start puts in place.
  Play(true);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(fmt::format("run {} with the fix in place", run + 1));
    const test::PlayerOutput online = Play(true);
    EXPECT_THAT(online.Printed(), Contains("main app: the download is done"));
    EXPECT_THAT(online.Printed(), Contains(fixed)) << online.out;
  }
  EXPECT_EQ(site_.Asked(blob), asked);
  EXPECT_THAT(Play(false).Printed(), Contains(fixed));
  EXPECT_TRUE(ConvergesOnline());
}

}  // namespace
