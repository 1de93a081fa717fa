/*
 * Runs transfers against test servers and checks what arrives, what is refused and how failures
 * are classified. A reply is first registered for a path, if need be with a fault such as a hold,
 * a stall or a cut. The request then goes out as a WebRequest, which completes while the engine
 * steps or blocks in SendAndWait, or straight through Transfer, which returns an outcome and hands
 * the pieces to a receiver.
 */
#include "kiln/net/web_request.h"

#include "kiln/net/url.h"
#include "support/engine_test.h"
#include "support/http_server.h"

namespace {

using namespace kiln;
using namespace testing;
using test::HttpServer;
using enum TransferOutcome;

HttpServer::Reply RedirectTo(const std::string& url, int status = 302) {
  return {status, "moved", {{"Location", url}}};
}

class NetTest : public test::EngineTest {
 protected:
  // Steps the engine until the request is done. If that does not happen, a failure is recorded but
  // the request is still returned, so a caller may be reading an unfinished one.
  std::shared_ptr<WebRequest> Await(std::shared_ptr<WebRequest> request) {
    EXPECT_TRUE(StepUntil([&] { return request->IsDone(); }));
    return request;
  }

  HttpServer server;
};

TEST_F(NetTest, APostCarriesItsBytesAndHeadersAndFramesGoOnMeanwhile) {
  const std::string bytes("a\0b", 3);
  // The held reply keeps the request open across the three frames below. Text() has to drop the
  // byte order mark in front of yes.
  server.On("/a%20b", {.body = "\xEF\xBB\xBFyes", .headers = {{"X-Answer", "42"}}, .isHeld = true});
  const auto request = WebRequest::Post(server.Url("/a b?q=1"), bytes, {{"sign", "abc"}});
  ASSERT_TRUE(StepUntil([&] { return !server.Requests().empty(); }));
  Step(3);
  EXPECT_FALSE(request->IsDone());
  server.Release();
  EXPECT_TRUE(Await(request)->Succeeded());
  EXPECT_EQ(request->Text(), "yes");
  EXPECT_EQ(request->Response().Header("x-ANSWER"), "42");
  const HttpServer::Request sent = server.Requests().at(0);
  EXPECT_THAT(std::tuple(sent.method, sent.query, sent.body, sent.Header("sign")),
              FieldsAre("POST", "q=1", bytes, "abc"));
}

TEST_F(NetTest, AScriptAwaitsARequestAndSeesTheBodyOfAnHttpError) {
  Lua().Globals().Set("url", server.Url("/missing"));
  Eval(R"(SceneObject("Host").transform:StartRoutine(function()
    local request = WebRequest.Post(url, "x")
    coroutine.yield(request)
    seen = table.concat({request.status, request.text, tostring(request.isHttpError), tostring(request.isNetworkError)}, " ")
  end))");
  ASSERT_TRUE(StepUntil([&] { return Eval("return seen") != "nil"; }));
  EXPECT_EQ(Eval("return seen"), "404 not found true false");
}

TEST_F(NetTest, LettingGoHangsUp) {
  server.On("/", {.isHeld = true});
  auto released = WebRequest::Get(server.Url("/"));
  const auto aborted = WebRequest::Get(server.Url("/"));
  // Both requests must have reached the server first, or a connection count of 0 would prove
  // nothing.
  ASSERT_TRUE(StepUntil([&] { return server.Requests().size() == 2; }));
  released.reset();
  aborted->Abort();
  EXPECT_TRUE(aborted->IsNetworkError());
  EXPECT_TRUE(StepUntil([&] { return server.ConnectionCount() == 0; }));
}

TEST_F(NetTest, EachMisbehaviourHasItsOutcome) {
  server.On("/silent", {.isHeld = true});
  server.On("/stall", {.body = "0123456789", .stallAfter = 4});
  server.On("/cut", {.body = "0123456789", .cutAfter = 4});
  server.On("/half-head", {.raw = "HTTP/1.1 200 OK\r\nContent-Le"});
  server.On("/rubbish", {.raw = "hello"});
  server.On("/loop", RedirectTo("/loop"));
  server.On("/to-file", RedirectTo("file://" + folder.Write("secret", "x").string()));
  // A request that is wrong in itself is kBadRequest: an unsupported scheme, no scheme, or a
  // header value whose line break would start a header of its own. Trouble on the way is kFailed,
  // and a body that ends after 4 of its 10 bytes is kCutShort.
  const std::pair<HttpRequest, TransferOutcome> cases[] = {
      {{.url = server.Url("/silent"), .timeout = 0.05}, kTimedOut},
      {{.url = server.Url("/stall"), .stallTimeout = 0.05}, kTimedOut},
      {{server.Url("/cut")}, kCutShort},
      {{server.Url("/half-head")}, kFailed},
      {{server.Url("/rubbish")}, kFailed},
      {{server.Url("/loop")}, kFailed},
      {{server.Url("/to-file")}, kFailed},
      {{HttpServer::DeadUrl()}, kFailed},
      {{"ftp://127.0.0.1/x"}, kBadRequest},
      {{"/no/address"}, kBadRequest},
      {{.url = server.Url("/"), .headers = {{"a", "b\r\nHost: elsewhere"}}}, kBadRequest}};
  for (const auto& [request, outcome] : cases) {
    SCOPED_TRACE(request.url);
    EXPECT_EQ(Transfer(request, {}).outcome, outcome);
    const auto kept = WebRequest::SendAndWait(request);
    // The bytes that did arrive are not kept after a network error.
    EXPECT_TRUE(kept->IsNetworkError() && !kept->Succeeded() && kept->Bytes().empty());
  }
}

TEST_F(NetTest, ATransferBelowTheRateFloorForAWholeWindowTimesOut) {
  // The floor is not tied to one request, so the destructor puts the default back however the test
  // is left.
  struct Floor {
    Floor() { SetRateFloor({.bytesPerSecond = 500, .seconds = 1}); }
    ~Floor() { SetRateFloor({}); }
  } floor;
  // 100 bytes a second stay under the floor of 500 and would need 40 s. 3000 a second stay above
  // it for 2 s, longer than the one-second window.
  server.On("/trickle", {.body = std::string(4000, 'x'), .bytesPerSecond = 100});
  server.On("/steady", {.body = std::string(6000, 'x'), .bytesPerSecond = 3000});
  server.On("/silent", {.isHeld = true});
  const TransferResult trickled = Transfer({server.Url("/trickle")}, {});
  EXPECT_EQ(trickled.outcome, kTimedOut) << trickled.error;
  EXPECT_EQ(Transfer({server.Url("/silent")}, {}).outcome, kTimedOut) << "the wait for the answer counts";
  EXPECT_EQ(Transfer({server.Url("/steady")}, {}).outcome, kComplete);
  EXPECT_TRUE(WebRequest::SendAndWait({server.Url("/trickle")})->IsNetworkError());
  server.Release();
}

TEST_F(NetTest, BurstsWithSilenceBetweenThemAreMeasuredOverTheWholeWindow) {
  struct Floor {
    Floor() { SetRateFloor({.bytesPerSecond = 1000, .seconds = 10}); }
    ~Floor() { SetRateFloor({}); }
  } floor;
  // 6,400 bytes every 8 s: above the floor for a few seconds after each burst, 800 a second over any window.
  constexpr size_t kBody = 64'000;
  server.On("/bursts", {.body = std::string(kBody, 'x'), .bytesPerSecond = 800, .secondsBetweenBursts = 8});
  size_t received = 0;
  const TransferResult bursts = Transfer({server.Url("/bursts")}, {.onBody = [&](std::string_view piece) {
                                           received += piece.size();
                                           return true;
                                         }});
  EXPECT_EQ(bursts.outcome, kTimedOut) << bursts.error;
  // At 800 bytes a second the body would take 80 s; under 32,000 received means that the floor
  // ended it before the half.
  EXPECT_LT(received, kBody / 2);
}

TEST_F(NetTest, RedirectsObeyTheLimitAndThePolicyAndCarryNoCredentialsAway) {
  HttpServer other;
  server.On("/a", RedirectTo("/b", 307));
  server.On("/b", RedirectTo(other.Url("/c")));
  other.On("/c", {.body = "here"});
  // Two hops lead from /a to the other server, so a limit of 1 stops at /b and a limit of 2 gets
  // through.
  HttpRequest request{.url = server.Url("/a"), .body = "x", .headers = {{"Authorization", "key"}}, .redirectLimit = 1};
  EXPECT_TRUE(WebRequest::SendAndWait(request)->IsNetworkError());
  request.redirectLimit = 2;
  EXPECT_EQ(WebRequest::SendAndWait(request)->Text(), "here");
  // The policy now allows the first hop alone, so the one request the other server has seen is
  // from the second run.
  request.mayRedirectTo = [&](const std::string& url) { return url == server.Url("/b"); };
  EXPECT_TRUE(WebRequest::SendAndWait(request)->IsNetworkError());

  // Within one server the 307 keeps the body and the Authorization header. The 302 to another
  // server turns the POST into a GET and drops the header.
  EXPECT_EQ(server.Requests("/b").at(0).body + server.Requests("/b").at(0).Header("authorization"), "xkey");
  ASSERT_EQ(other.Requests().size(), 1);
  EXPECT_EQ(other.Requests()[0].method + other.Requests()[0].Header("authorization"), "GET");
}

TEST_F(NetTest, AServerMustBeTrustedAndBearItsName) {
  HttpServer secure(HttpServer::Scheme::kHttps);
  secure.On("/", {.body = "hush"});
  EXPECT_TRUE(WebRequest::SendAndWait({secure.Url("/")})->IsNetworkError());
  EXPECT_EQ(WebRequest::SendAndWait({.url = secure.Url("/"), .extraCaFile = secure.CaFile()})->Text(), "hush");
  // Keeps the port, which begins at the last colon, and swaps in a host name that the certificate
  // does not bear.
  const std::string misnamed = "https://localhost" + secure.Url().substr(secure.Url().rfind(':'));
  EXPECT_TRUE(WebRequest::SendAndWait({.url = misnamed, .extraCaFile = secure.CaFile()})->IsNetworkError());
}

TEST_F(NetTest, ATransferStreamsARangeAndItsReceiverMayEndIt) {
  server.Handle("/f", [](const auto& request) { return HttpServer::FileReply(request, "0123456789", 784111777); });
  std::string seen;
  const TransferReceiver receiver{[&](const HttpResponse& head) {
                                    seen = fmt::format("{} {} {} ", head.status, head.contentLength,
                                                       *head.Header("Last-Modified"));
                                    return true;
                                  },
                                  [&](std::string_view piece) { return !seen.append(piece).empty(); }};
  const HttpRequest request{.url = server.Url("/f"), .rangeStart = 6};
  EXPECT_EQ(Transfer(request, receiver).outcome, kComplete);
  EXPECT_EQ(seen, "206 4 Sun, 06 Nov 1994 08:49:37 GMT 6789");
  EXPECT_EQ(Transfer(request, {.onResponse = [](const auto&) { return false; }}).outcome, kCancelled);
  // An exception from a receiver passes out through Transfer and does not become an outcome.
  EXPECT_THROW(Transfer(request, {.onBody = [](auto) -> bool { throw Error("disk full"); }}), Error);
}

TEST_F(NetTest, FilesAreReadWhateverFormTheirUrlHas) {
  const std::string file = folder.Write("a b#1%20.txt", "text");
  options.isFixedStep = false;
  Restart();
  // The name holds a space, a # and a literal %20. Unencoded it must be taken as it stands, since
  // cutting at # or decoding %20 would look for another file; encoded, it must be decoded.
  for (const std::string& url : {"file://" + file, "file:///" + file, "file://" + PercentEncode(file, "/")}) {
    EXPECT_EQ(Await(WebRequest::Get(url))->Text(), "text") << url;
  }
  // A missing file, a folder and a device without an end must all fail; reading the last one to
  // its end would never finish.
  for (const std::string& path : {file + "x", folder.Root().string(), std::string("/dev/zero")}) {
    EXPECT_FALSE(Await(WebRequest::Get("file://" + path))->Succeeded()) << path;
  }
  // A plus stays a plus, and an escape that is not two hex digits is left as it is.
  EXPECT_EQ(PercentDecode("%e7%86%8A+%zz%4"), "熊+%zz%4");
}

}  // namespace
