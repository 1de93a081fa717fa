/*
 * Drives single-file downloads against a local HTTP server and compares the files left on disk,
 * the error codes and the headers the server received. A transfer writes under the file's name
 * with ".download" added, and the last 32 characters of such a part hold the server's time of the
 * file. The next start sends that time, and after a 304 it asks for the rest by range. Tests lay
 * down a part, or break a transfer to get one, and read the offset from the last request. Start()
 * only begins a transfer; Fetch() also steps until it is done.
 */
#include "content/downloads/web_request_download.h"

#include <sys/resource.h>

#include <csignal>

#include "content/downloads/content_url.h"
#include "downloads_test.h"
#include "kiln/net/transfer.h"
#include "kiln/net/url.h"

namespace {

using namespace plumwick;
using namespace testing;
using test::HttpServer;
using Code = WebRequestDownload::ErrorCodeEnum;

// Seconds since 1970, the time served files carry by default. A kept part whose trailer holds this
// same time counts as unchanged.
constexpr int64_t kModified = 1'700'000'000;

/// 32 digits of ticks of local time, as a failed transfer leaves them.
std::string TrailerOf(int64_t utcSeconds) {
  constexpr int64_t kEpochSeconds = 62'135'596'800;
  // A tick is 100 ns counted from year 1. For kModified this is (1'700'000'000 + 62'135'596'800) *
  // 10'000'000 = 638'355'968'000'000'000, 18 digits, so 14 zeros go in front to make 32.
  return fmt::format("{:0>32}", (utcSeconds + kEpochSeconds) * 10'000'000);
}

class WebRequestDownloadTest : public test::DownloadsTest {
 protected:
  // What the callbacks of one download reported. The callbacks hold a plain pointer to it, so it
  // must live until that download makes no more calls.
  struct Seen {
    std::vector<float> progress;
    int64_t bytes = 0;
    int errors = 0;
  };

  /// Starts `name` from the server into "files" and steps until it is done.
  std::shared_ptr<WebRequestDownload> Fetch(const std::string& name, Seen* seen = nullptr, bool isCode = false) {
    auto download = std::make_shared<WebRequestDownload>(server.Url("/files/"), isCode);
    Start(*download, name, seen);
    EXPECT_TRUE(StepUntil([&] { return download->isDone(); }));
    TakeErrors();
    return download;
  }

  void Start(WebRequestDownload& download, const std::string& name, Seen* seen) {
    // Each notice carries the bytes of its own piece, not a running total, so they are added up.
    // After a resume the sum covers only what was sent this time.
    download.Start(Root(), name, 0, WebRequestDownload::Notify([seen](auto, int64_t bytes, float, float progress) {
                     if (!seen) return;
                     seen->bytes += bytes;
                     seen->progress.push_back(progress);
                   }),
                   WebRequestDownload::OnError([seen](auto) {
                     if (seen) ++seen->errors;
                   }),
                   0);
  }

  /// Serves `content` as `name` and fetches it, which asks only for the rest from `offset`.
  void ExpectResumed(const std::string& name, const std::string& content, size_t offset) {
    Serve(name, content);
    EXPECT_EQ(Fetch(name)->errorCode, Code::None);
    EXPECT_EQ(kiln::ReadFile(File(name)), content);
    // The last request is the one to look at: a resume first asks whether the file changed, and
    // only the request after the 304 carries the range.
    EXPECT_EQ(server.Requests("/files/" + name).back().Header("range"), fmt::format("bytes={}-", offset));
  }

  std::string Root() const { return (folder / "files").string(); }
  kiln::Path File(const std::string& name) const { return folder / "files" / name; }

  /// Serves `content` under /files/name as a static server would.
  void Serve(const std::string& name, std::string content, int64_t modified = kModified) {
    // The handler owns its copy of the content, because it answers requests long after Serve() has
    // returned.
    server.Handle("/files/" + name, [content = std::move(content), modified](const HttpServer::Request& request) {
      return HttpServer::FileReply(request, content, modified);
    });
  }
};

TEST_F(WebRequestDownloadTest, AFreshFileArrivesWholeUnderItsOwnName) {
  const std::string content = Bytes(300'000);
  Serve("sub/a.bin", content);
  Seen seen;
  const auto download = Fetch("sub/a.bin", &seen);
  EXPECT_EQ(download->errorCode, Code::None);
  EXPECT_EQ(kiln::ReadFile(File("sub/a.bin")), content);
  EXPECT_FALSE(std::filesystem::exists(File("sub/a.bin.download")));
  EXPECT_EQ(download->length(), static_cast<int64_t>(content.size()));
  EXPECT_EQ(seen.bytes, static_cast<int64_t>(content.size()));
  ASSERT_FALSE(seen.progress.empty());
  EXPECT_EQ(seen.progress.back(), 1);
  EXPECT_EQ(seen.errors, 0);
  // With no part on disk the question is asked with a time in year 1, which any real file is newer
  // than, so the server sends the whole body instead of a 304.
  EXPECT_THAT(server.Requests().at(0).Header("if-modified-since"), HasSubstr("0001"));
}

TEST_F(WebRequestDownloadTest, AKeptPartResumesWhenTheFileIsUnchangedAndStartsOverWhenItChanged) {
  const std::string content = Bytes(5000);
  struct Case {
    const char* name;
    int64_t serverTime;
    const char* expectedRange;
  };
  // Unchanged, the server answers 304 and then sends bytes 1000 to 4999, so 4000 are counted. One
  // minute newer, it sends the whole 5000 at once and no range is ever asked for.
  for (const Case& c : {Case{"unchanged", kModified, "bytes=1000-"}, Case{"changed", kModified + 60, ""}}) {
    SCOPED_TRACE(c.name);
    Serve(c.name, content, c.serverTime);
    folder.Write(std::string("files/") + c.name + ".download", content.substr(0, 1000) + TrailerOf(kModified));
    Seen seen;
    const auto download = Fetch(c.name, &seen);
    EXPECT_EQ(download->errorCode, Code::None);
    EXPECT_EQ(kiln::ReadFile(File(c.name)), content);
    EXPECT_EQ(server.Requests(std::string("/files/") + c.name).back().Header("range"), c.expectedRange);
    EXPECT_EQ(seen.bytes, c.expectedRange[0] ? 4000 : 5000);
  }
}

TEST_F(WebRequestDownloadTest, AShortBodyLeavesTheGoodFileAndAResumablePartThatTheNextStartCompletes) {
  const std::string content = Bytes(100'000);
  folder.Write("files/a.bin", "the good old file");
  // The cut reply is used up by the first fetch; the second one reaches the handler that Serve()
  // sets, which can answer ranges.
  server.Once("/files/a.bin",
              {.body = content, .headers = {{"Last-Modified", kiln::FormatHttpDate(kModified)}}, .cutAfter = 40'000});
  Serve("a.bin", content);
  Seen seen;
  const auto cut = Fetch("a.bin", &seen);
  EXPECT_EQ(cut->errorCode, Code::UnmatchedLength);
  EXPECT_EQ(kiln::ReadFile(File("a.bin")), "the good old file");
  EXPECT_EQ(seen.errors, 1);
  // Progress of 1 would tell a listener that the file is complete, so a cut transfer must stay
  // below it.
  EXPECT_THAT(seen.progress, Each(Lt(1)));
  const std::string partial = kiln::ReadFile(File("a.bin.download"));
  // Needed before the subtractions below: the size is unsigned, and a part shorter than 32 would
  // wrap round to a huge offset.
  ASSERT_GT(partial.size(), 32u);
  EXPECT_EQ(partial.substr(partial.size() - 32), TrailerOf(kModified));
  // The number of kept bytes is taken from the part itself. Whatever it is, those bytes must be
  // the start of the content, and the next request must continue right behind them.
  EXPECT_EQ(partial.substr(0, partial.size() - 32), content.substr(0, partial.size() - 32));

  const auto resumed = Fetch("a.bin");
  EXPECT_EQ(resumed->errorCode, Code::None);
  EXPECT_EQ(kiln::ReadFile(File("a.bin")), content);
  EXPECT_EQ(server.Requests("/files/a.bin").back().Header("range"), fmt::format("bytes={}-", partial.size() - 32));
}

TEST_F(WebRequestDownloadTest, AFailureWithoutTheServersTimeOfTheFileLeavesNothingToResume) {
  // This reply has no Last-Modified, so there is no time to put in a trailer, and a part without
  // one could not be matched with the server's file later.
  server.Once("/files/a.bin", {.body = Bytes(1000), .cutAfter = 400});
  EXPECT_EQ(Fetch("a.bin")->errorCode, Code::UnmatchedLength);
  EXPECT_FALSE(std::filesystem::exists(File("a.bin.download")));
}

TEST_F(WebRequestDownloadTest, AShortRemainderCutsTheWholeTrailer) {
  const std::string content = Bytes(1010);
  Serve("a.bin", content);
  // The part is 1000 + 32 = 1032 bytes long, but the finished file has 1010. The last 10 bytes
  // cover only 10 of the 32 digits, so without a cut to length 22 of them would stay at the end.
  folder.Write("files/a.bin.download", content.substr(0, 1000) + TrailerOf(kModified));
  EXPECT_EQ(Fetch("a.bin")->errorCode, Code::None);
  EXPECT_EQ(kiln::ReadFile(File("a.bin")), content);
}

TEST_F(WebRequestDownloadTest, EachRefusalHasItsCodeAndOnlyOneThatDisputesTheKeptBytesDeletesThem) {
  const std::string content = Bytes(5000);
  const std::string kept = content.substr(0, 1000) + TrailerOf(kModified);
  struct Case {
    HttpServer::Reply reply;
    Code code;
    bool isKept;
  };
  // The reply in each case answers the range request, not the first question. The 206 starts at
  // byte 0 although 1000 was asked for, and 416 denies that the range exists; both speak against
  // the kept bytes. A 404, 403 or 500, or an unreadable answer, says nothing about them.
  const Case cases[] = {
      {{.status = 404}, Code::NotFound, true},
      {{.status = 403}, Code::Forbidden, true},
      {{.status = 500}, Code::NoResponse, true},
      {{.raw = "rubbish"}, Code::DownloadError, true},
      {{.status = 206, .body = "late", .headers = {{"Content-Range", "bytes 0-3/4"}}}, Code::NoResponse, false},
      {{.status = 416}, Code::NoResponse, false},
      {{.status = 304}, Code::Abort, false},
  };
  for (const auto& [reply, code, isKept] : cases) {
    SCOPED_TRACE(reply.status);
    folder.Write("files/a.bin.download", kept);
    // Replies are used in the order they were queued: the 304 confirms the kept part, and then the
    // case's own reply meets the request for the rest.
    server.Once("/files/a.bin", {.status = 304});
    server.Once("/files/a.bin", reply);
    const auto download = Fetch("a.bin");
    EXPECT_EQ(download->errorCode, code);
    EXPECT_FALSE(std::filesystem::exists(File("a.bin")));
    // A kept part must be the same to the last byte, trailer included, so that the next start can
    // still use it.
    EXPECT_EQ(kiln::TryReadFile(File("a.bin.download")), isKept ? std::optional(kept) : std::nullopt);
  }
}

TEST_F(WebRequestDownloadTest, AFailureBeforeTheAnswerLeavesTheKeptPartForTheNextStartToResume) {
  const std::string content = Bytes(5000);
  const std::string kept = content.substr(0, 1000) + TrailerOf(kModified);
  using Stop = std::function<void(std::shared_ptr<WebRequestDownload>&)>;
  const std::pair<const char*, Stop> cases[] = {
      {"aborted", [](auto& download) { download->Abort(); }},
      {"destroyed", [](auto& download) { download.reset(); }},
      {"cancelled", [](auto& download) { download->Cancel(); }},
  };
  for (const auto& [what, stop] : cases) {
    SCOPED_TRACE(what);
    folder.Write("files/a.bin.download", kept);
    HttpServer waiting;
    // The 304 is held back until Release(), so the stop falls between the question and its answer.
    waiting.Once("/files/a.bin", {.status = 304, .isHeld = true});
    auto download = std::make_shared<WebRequestDownload>(waiting.Url("/files/"));
    Start(*download, "a.bin", nullptr);
    // Without this wait the stop could come before the request was sent, and the count of one
    // request below would prove nothing.
    ASSERT_TRUE(StepUntil([&] { return waiting.Requests("/files/a.bin").size() == 1; }));
    stop(download);
    waiting.Release();
    // The "destroyed" case has emptied the pointer, so there is nothing left to wait for; the
    // other two must still reach their end.
    if (download) {
      ASSERT_TRUE(StepUntil([&] { return download->isDone(); }));
      download.reset();
    }
    // A new start of the same file begins only when the stopped transfer has let go of it; this one is refused.
    auto refused = std::make_shared<WebRequestDownload>(HttpServer::DeadUrl("/files/"));
    Start(*refused, "a.bin", nullptr);
    ASSERT_TRUE(StepUntil([&] { return refused->isDone(); }));
    EXPECT_EQ(refused->errorCode, Code::DownloadError);
    EXPECT_EQ(kiln::TryReadFile(File("a.bin.download")), kept) << "after it, and a refused connection";
    EXPECT_EQ(waiting.Requests("/files/a.bin").size(), 1u) << "a stopped transfer asks for no rest after the 304";
  }

  // The same part has now outlived three stops and three refused connections, and still resumes at
  // byte 1000.
  ExpectResumed("a.bin", content, 1000);
  TakeErrors();
}

TEST_F(WebRequestDownloadTest, AFullDiskLeavesTheOldFileAndTheNextStartBeginsAgain) {
  const std::string content = Bytes(300'000);
  Serve("a.bin", content);
  folder.Write("files/a.bin", "the good old file");
  // Files of this process may grow no further than this, as on a full disk.
  constexpr rlim_t kRoom = 100'000;
  rlimit unlimited{};
  getrlimit(RLIMIT_FSIZE, &unlimited);
  // By default this signal ends the process at the first write past the limit. Ignored, the write
  // fails with an error instead, which the download can report.
  const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
  rlimit full = unlimited;
  // Only the soft limit is lowered. A process without privileges could not raise the hard one
  // again, and later tests would keep the small limit.
  full.rlim_cur = kRoom;
  setrlimit(RLIMIT_FSIZE, &full);
  const auto failed = Fetch("a.bin");
  // The limit goes back before the signal does; the other way round, a write in between could end
  // the process.
  setrlimit(RLIMIT_FSIZE, &unlimited);
  std::signal(SIGXFSZ, ignored);
  EXPECT_EQ(failed->errorCode, Code::DownloadError);
  EXPECT_EQ(kiln::ReadFile(File("a.bin")), "the good old file");

  EXPECT_EQ(Fetch("a.bin")->errorCode, Code::None);
  EXPECT_EQ(kiln::ReadFile(File("a.bin")), content);
}

TEST_F(WebRequestDownloadTest, ABodyWithoutALengthIsWhole) {
  // With no Content-Length the closing of the connection marks the end of the body, so a short
  // body cannot be told from a whole one. The length is then the count of received bytes, 9 here.
  server.On("/files/a.bin", {.raw = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nall of it"});
  const auto download = Fetch("a.bin");
  EXPECT_EQ(download->errorCode, Code::None);
  EXPECT_EQ(kiln::ReadFile(File("a.bin")), "all of it");
  EXPECT_EQ(download->length(), 9);
}

TEST_F(WebRequestDownloadTest, ATrickleTimesOutResumablyAndGivesTheNextDownloadItsTurn) {
  struct Trickle {
    const char* what;
    kiln::RateFloor floor;
    size_t bytesPerSecond;
    size_t secondsBetweenBursts;
  };
  // Bursts 8 s apart keep the rate of the last few seconds above the floor for a while after each.
  const Trickle trickles[] = {
      {"evenly", {.bytesPerSecond = 1024, .seconds = 1}, 200, 0},
      {"in bursts", {.bytesPerSecond = 1000, .seconds = 10}, 800, 8},
  };
  // At 200 bytes a second the body would take 400 s and at 800 it would take 100 s, so the slow
  // transfer cannot simply finish before the floor ends it.
  const std::string content = Bytes(80'000);
  Serve("next.bin", "next");
  for (const Trickle& trickle : trickles) {
    SCOPED_TRACE(trickle.what);
    // The floor holds for the whole process. Resetting it in a destructor covers the early return
    // of a failed ASSERT too, so it does not leak into other tests.
    struct Floor {
      explicit Floor(kiln::RateFloor floor) { kiln::SetRateFloor(floor); }
      ~Floor() { kiln::SetRateFloor({}); }
    } floor(trickle.floor);
    const std::string path = fmt::format("/files/slow-{}.bin", trickle.bytesPerSecond);
    server.On(path, {.body = content,
                     .headers = {{"Last-Modified", kiln::FormatHttpDate(kModified)}},
                     .bytesPerSecond = trickle.bytesPerSecond,
                     .secondsBetweenBursts = trickle.secondsBetweenBursts});
    auto slow = std::make_shared<WebRequestDownload>(server.Url("/files/"));
    // Dropping the 7 characters of "/files/" leaves the name that Start() takes, such as
    // "slow-200.bin".
    Start(*slow, path.substr(7), nullptr);
    ASSERT_TRUE(StepUntil([&] { return server.Requests(path).size() == 1; }));
    const auto next = Fetch("next.bin");
    // The second download waits for its turn, so by the time it is done the slow one must have
    // been given up.
    EXPECT_TRUE(slow->isDone());
    EXPECT_EQ(slow->errorCode, Code::TimeOut);
    EXPECT_EQ(next->errorCode, Code::None);
    const std::string partial = kiln::ReadFile(File(path.substr(7) + ".download"));
    ASSERT_GT(partial.size(), 32u);
    EXPECT_EQ(partial, content.substr(0, partial.size() - 32) + TrailerOf(kModified));
  }
}

TEST_F(WebRequestDownloadTest, WhileTheBodyArrivesThePartEndsInTheServersTimeSoThatAKillLeavesItResumable) {
  const std::string content = Bytes(50'000);
  server.Once("/files/a.bin",
              {.body = content, .headers = {{"Last-Modified", kiln::FormatHttpDate(kModified)}}, .stallAfter = 20'000});
  auto download = std::make_shared<WebRequestDownload>(server.Url("/files/"));
  Seen seen;
  Start(*download, "a.bin", &seen);
  // The server stops after 20'000 bytes and waits for Release(), so once they are counted the part
  // on disk stands still and can be compared exactly.
  ASSERT_TRUE(StepUntil([&] { return seen.bytes == 20'000; }));
  // What a kill now would leave.
  EXPECT_EQ(kiln::ReadFile(File("a.bin.download")), content.substr(0, 20'000) + TrailerOf(kModified));
  // The copy stands for what a killed process leaves. The running transfer goes on to finish
  // "a.bin", while "b.bin" is resumed from the copy.
  std::filesystem::copy_file(File("a.bin.download"), File("b.bin.download"));
  server.Release();
  ASSERT_TRUE(StepUntil([&] { return download->isDone(); }));
  EXPECT_EQ(download->errorCode, Code::None);
  EXPECT_EQ(kiln::ReadFile(File("a.bin")), content) << "no trailer in the finished file";

  ExpectResumed("b.bin", content, 20'000);

  folder.Write("files/c.bin.download", content.substr(0, 1000) + TrailerOf(kModified));
  // One second newer is enough to count as changed. With an empty body no piece arrives to
  // overwrite the old 1000 bytes, so they must go by themselves.
  server.On("/files/c.bin", {.body = "", .headers = {{"Last-Modified", kiln::FormatHttpDate(kModified + 1)}}});
  EXPECT_EQ(Fetch("c.bin")->errorCode, Code::None);
  EXPECT_EQ(kiln::ReadFile(File("c.bin")), "") << "an empty file keeps nothing of the old part";
}

TEST_F(WebRequestDownloadTest, StartingAgainAbortsTheRunningTransferWhichStaysResumable) {
  const std::string content = Bytes(50'000);
  server.On("/files/slow.bin",
            {.body = content, .headers = {{"Last-Modified", kiln::FormatHttpDate(kModified)}}, .stallAfter = 20'000});
  Serve("next.bin", "next");
  auto download = std::make_shared<WebRequestDownload>(server.Url("/files/"));
  Seen first;
  Start(*download, "slow.bin", &first);
  ASSERT_TRUE(StepUntil([&] { return first.bytes == 20'000; }));
  // Each start gets its own record, so an error of the aborted transfer is not mistaken for one of
  // its successor.
  Seen second;
  Start(*download, "next.bin", &second);
  // No step has run since the second start, so the first transfer's error must have been reported
  // from within that call.
  EXPECT_EQ(first.errors, 1);
  ASSERT_TRUE(StepUntil([&] { return download->isDone(); }));
  EXPECT_EQ(download->errorCode, Code::None);
  EXPECT_EQ(kiln::ReadFile(File("next.bin")), "next");
  EXPECT_EQ(kiln::ReadFile(File("slow.bin.download")), content.substr(0, 20'000) + TrailerOf(kModified));
  server.Release();
  TakeErrors();
}

TEST_F(WebRequestDownloadTest, CancelEndsAtTheNextPieceAndOnAnIdleObjectOnlyMarksItDone) {
  auto idle = std::make_shared<WebRequestDownload>(server.Url("/files/"));
  // Never started, this object has no transfer whose end could mark it done, so Cancel() has to do
  // it, or a waiter would wait forever.
  idle->Cancel();
  EXPECT_TRUE(idle->isDone());

  server.On(
      "/files/a.bin",
      {.body = Bytes(50'000), .headers = {{"Last-Modified", kiln::FormatHttpDate(kModified)}}, .stallAfter = 10'000});
  auto download = std::make_shared<WebRequestDownload>(server.Url("/files/"));
  Seen seen;
  Start(*download, "a.bin", &seen);
  ASSERT_TRUE(StepUntil([&] { return seen.bytes == 10'000; }));
  download->Cancel();
  // The cancelled transfer is stalled at 10'000 bytes; letting the server go on brings the next
  // piece, at which it ends.
  server.Release();
  ASSERT_TRUE(StepUntil([&] { return download->isDone(); }));
  EXPECT_EQ(download->errorCode, Code::Cancel);
  EXPECT_EQ(seen.errors, 1);
  EXPECT_TRUE(std::filesystem::exists(File("a.bin.download")));
  TakeErrors();
}

TEST_F(WebRequestDownloadTest, ANameThatLeavesTheFolderWritesNothing) {
  // Any name would get an answer here, so the errors below come from the names and not from a
  // missing file.
  server.On("/files/*", {.body = "x"});
  for (const char* name : {"../escape.bin", "/etc/escape.bin", ""}) {
    EXPECT_EQ(Fetch(name)->errorCode, Code::DownloadError) << name;
  }
  // From "files", the name "../escape.bin" would lead to exactly this place. The empty request
  // list shows that the names are refused before anything is sent.
  EXPECT_FALSE(std::filesystem::exists(folder / "escape.bin"));
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebRequestDownloadTest, CodeComesOnlyFromATrustedAddressInARelease) {
  options.isDebugBuild = false;
  Restart();
  server.On("/files/a.lua", {.body = "print(1)"});
  // The first address is on loopback and passes, but it leads to plain HTTP on another host. The
  // check must therefore hold for the target of a redirect as well.
  server.On("/files/moved.lua", {.status = 302, .headers = {{"Location", "http://example.invalid/a.lua"}}});
  EXPECT_EQ(Fetch("a.lua", nullptr, true)->errorCode, Code::None) << "loopback is this device";

  auto remote = std::make_shared<WebRequestDownload>("http://example.invalid/", true);
  Start(*remote, "a.lua", nullptr);
  ASSERT_TRUE(StepUntil([&] { return remote->isDone(); }));
  // Refused at the address itself, the download ends with a different code than one refused at a
  // redirect, which gives DownloadError below.
  EXPECT_EQ(remote->errorCode, Code::NoResponse);
  EXPECT_EQ(Fetch("moved.lua", nullptr, true)->errorCode, Code::DownloadError);
  EXPECT_FALSE(std::filesystem::exists(File("moved.lua")));
  TakeErrors();

  // Plain HTTP only from an address that cannot lead anywhere else.
  const std::pair<const char*, bool> addresses[] = {
      {"https://fixes.example/a.zip", true},
      {"http://127.0.0.1:8080/a.zip", true},
      {"http://127.9.8.7/a.zip", true},
      {"http://LOCALHOST/a.zip", true},
      {"http://[::1]:80/a.zip", true},
      {"http://user@127.0.0.1/a.zip", true},
      {"http://127.0.0.1.example.com/", false},
      {"http://127.example.com/", false},
      {"http://127.1/a.zip", false},
      {"http://localhost.example.com/", false},
      {"http://128.0.0.1/a.zip", false},
      {"http://[::2]/a.zip", false},
      {"http://127.0.0.1@example.com/", false},
      {"ftp://127.0.0.1/a.zip", false},
  };
  for (const auto& [address, isTrusted] : addresses)
    EXPECT_EQ(ContentUrl::IsTrusted(address, false), isTrusted) << address;
}

TEST_F(WebRequestDownloadTest, AScriptGetsItsProgressOnTheMainThreadInOrder) {
  Serve("a.bin", Bytes(200'000));
  // The script reads both as globals, so they are set before it runs.
  Lua().Globals().Set("url", server.Url("/files/"));
  Lua().Globals().Set("root", Root());
  Eval(R"(SceneObject("Host").transform:StartRoutine(function()
    local download = WebRequestDownload(url)
    local last, total = 0, 0
    ordered = true
    coroutine.yield(download:StartYield(root, "a.bin", 0, function(d, bytes, speed, progress)
      if progress < last then ordered = false end
      last = progress
      total = total + bytes
    end))
    seen = table.concat({tostring(download.isDone), download.errorCode, total, last, tostring(ordered)}, " ")
  end))");
  // The routine sets "seen" as its last act, after the yield has returned, so until then the
  // global reads as "nil".
  ASSERT_TRUE(StepUntil([&] { return Eval("return seen") != "nil"; }));
  // In order: done, error code 0, the sum of all pieces, the last progress as a Lua float, and
  // whether progress never fell. Equal values in a row are allowed.
  EXPECT_EQ(Eval("return seen"), "true 0 200000 1.0 true");
}

}  // namespace
