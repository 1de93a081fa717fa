/*
 * Runs an image downloader against a local HTTP server and checks how it queues requests, hands
 * out textures and reports failures. Requests start as frames are stepped, so the tests drive the
 * engine with Step() or StepUntil() and watch the counters and the OnDone and OnError events.
 */
#include "content/textures/image_downloader.h"

#include "support/engine_test.h"
#include "support/http_server.h"

namespace plumwick {
namespace {

using namespace kiln;

class ImageDownloads : public test::EngineTest {
 protected:
  ImageDownloads() {
    server.On("/pic.png", {200, Pixels(12, 7, {0, 255, 0, 255}).EncodePng()});
    // Held answers keep their requests running until Release(), which lets a test watch the slots
    // fill up.
    server.On("/slow.png", {.status = 200, .body = Pixels(1, 1).EncodePng(), .isHeld = true});
  }

  static Ref<ImageDownloader> Downloader() { return ImageDownloader::Instance(); }

  test::HttpServer server;
};

TEST_F(ImageDownloads, AtMostTenRunAndOneStartsEachFrame) {
  for (int i = 0; i < 25; ++i) Downloader()->GetOne(server.Url("/slow.png"), nullptr);
  for (int frame = 1; frame <= 12; ++frame) {
    Step();
    // The count climbs by one a frame and then stays at the limit. After 12 frames 10 of the 25
    // requests are running, which leaves the 15 queued that are checked below.
    EXPECT_EQ(Downloader()->RunningCount(), std::min(frame, ImageDownloader::MAX_REQUEST)) << frame;
  }
  EXPECT_EQ(Downloader()->QueuedCount(), 15u);
  int done = 0;
  Downloader()->OnDone.Add([&](auto, auto) { ++done; });
  server.On("/slow.png", {200, Pixels(1, 1).EncodePng()});  // those to come are answered at once
  server.Release();
  EXPECT_TRUE(StepUntil([&] { return done == 25; }));
}

TEST_F(ImageDownloads, CompletionsGoByIndexAndEveryOutcomeIsRaised) {
  std::vector<std::shared_ptr<Texture>> given;
  int done = 0;
  std::vector<std::string> errors;
  Downloader()->OnDone.Add([&](auto, std::shared_ptr<Texture> texture) {
    ++done;
    EXPECT_EQ(texture->Width(), 12);
  });
  Downloader()->OnError.Add([&](std::shared_ptr<WebRequest> request, std::string error) {
    errors.push_back(error);
    EXPECT_EQ(request->Status(), 404);
  });
  // Three addresses meet two callbacks, paired by position. The first picture reaches its callback
  // and OnDone, the missing one raises only OnError, and the third has no callback but still
  // raises OnDone.
  Downloader()->GetAll({server.Url("/pic.png"), server.Url("/missing.png"), server.Url("/pic.png")},
                       {[&](std::shared_ptr<Texture> t) { given.push_back(t); },
                        [&](std::shared_ptr<Texture>) { ADD_FAILURE() << "not for a failure"; }});
  EXPECT_TRUE(StepUntil([&] { return done + errors.size() == 3; }));
  EXPECT_EQ(given.size(), 1u);
  EXPECT_EQ(done, 2) << "the one without a callback reaches the event too";
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], testing::HasSubstr("404"));
}

TEST_F(ImageDownloads, AFailingCompletionGivesItsSlotBack) {
  Downloader()->GetOne(server.Url("/pic.png"), [](std::shared_ptr<Texture>) { throw Error("broken"); });
  // Waiting for the logged error makes sure the callback has thrown before the running count is
  // read.
  EXPECT_TRUE(StepUntil([&] { return !TakeErrors().empty(); }));
  Step();
  EXPECT_EQ(Downloader()->RunningCount(), 0);
}

}  // namespace
}  // namespace plumwick
