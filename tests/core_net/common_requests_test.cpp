/*
 * Runs the request routines against a local HTTP server and checks both what the server received
 * and what reached the callbacks. A test registers its replies first, then drives a routine to its
 * end through Run, or starts it by hand when it has to be cut short. KeepObject and KeepAnswer
 * collect the replies in the fixture. A failure should show in the error log, which TakeErrors
 * reads and empties, while the collected lists stay as they were.
 */
#include "core/net/common_requests.h"

#include "core/net/net_work_utils.h"
#include "kiln/graphics/textures/pixels.h"
#include "kiln/system/device.h"
#include "kiln/system/system_info.h"
#include "support/engine_test.h"
#include "support/http_server.h"

namespace plumwick {
namespace {

using namespace kiln;
using namespace testing;
using test::HttpServer;

struct Answer {
  int code = 0;
  std::string name;

  // The names given here are the keys looked up in the reply. Keys without a field, such as
  // "extra" in a test below, are passed over without an error.
  static void Describe(Class<Answer>& c) {
    c.Field("code", &Answer::code, kSaved).Field("name", &Answer::name, kSaved);
  }
};

KILN_CLASS(Answer);

// The tests pass a bare path such as "/once", so the client has to resolve it against the address
// it asked.
HttpServer::Reply RedirectTo(const std::string& url) { return {302, "moved", {{"Location", url}}}; }

class CommonRequestsTest : public test::EngineTest {
 protected:
  /// Runs the routine on an object of its own until it has ended.
  void Run(Routine routine) {
    const RoutineHandle running = SceneObject::Create()->GetTransform().StartRoutine(std::move(routine));
    // A failed ASSERT leaves only this helper, not the test that called it, so a routine that
    // never ends also shows up in the checks that follow.
    ASSERT_TRUE(StepUntil([&] { return running->IsDone(); }));
  }

  // Status and object are appended together, so the same index in both lists belongs to the same
  // reply. The callback captures the fixture and must not outlive it.
  CommonRequests::PostCallback<JSONObject> KeepObject() {
    return [this](std::shared_ptr<WebRequest> request, std::shared_ptr<JSONObject> reply) {
      statuses.push_back(request->Status());
      objects.push_back(reply);
    };
  }

  CommonRequests::ReplyCallback<Answer> KeepAnswer() {
    return [this](std::shared_ptr<Answer> answer) { answers.push_back(*answer); };
  }

  HttpServer server;
  std::vector<int> statuses;
  std::vector<std::shared_ptr<JSONObject>> objects;
  std::vector<Answer> answers;
};

TEST_F(CommonRequestsTest, APostSendsJsonWithItsSignatureAndHandsOverTheParsedReply) {
  // The unquoted key and the single quotes are not strict JSON, and the parser has to take them
  // all the same.
  server.On("/info", {.body = R"({"a": 1, "b": {c: 'x'}})"});
  Run(CommonRequests::RequestInfo<JSONObject>(server.Url("/info"), R"({"q":"é"})", "sign", "abc", KeepObject()));
  // With an empty signature the header is left out altogether, even though its name is given.
  Run(CommonRequests::RequestInfo<JSONObject>(server.Url("/info"), "{}", "sign", "", KeepObject()));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(statuses, std::vector({200, 200}));
  EXPECT_EQ(objects[0]->GetInt("a"), 1);
  EXPECT_EQ(objects[0]->GetJSONObject("b")->GetString("c"), "x");

  const std::vector<HttpServer::Request> sent = server.Requests("/info");
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].body, R"({"q":"é"})");
  EXPECT_EQ(sent[0].Header("content-type"), "application/json;charset=utf-8");
  EXPECT_EQ(sent[0].Header("sign"), "abc");
  EXPECT_FALSE(sent[1].headers.contains("sign"));
}

TEST_F(CommonRequestsTest, FailuresAreLoggedAndNeverCalledBack) {
  server.On("/missing", {404, "no such page"});
  server.On("/empty", {.body = ""});
  server.On("/broken", {.body = "{\"a\": "});
  // Two hops lead from /twice to /empty. A post takes the first and fails on the second redirect,
  // while a get takes both and ends at the empty body.
  server.On("/twice", RedirectTo("/once"));
  server.On("/once", RedirectTo("/empty"));
  Run(CommonRequests::RequestInfo<JSONObject>(server.Url("/missing"), "{}", "", "", KeepObject()));
  EXPECT_THAT(TakeErrors(), ElementsAre(AllOf(StartsWith(server.Url("/missing") + "  \n< 404  <- MOREGAME: "),
                                              EndsWith(" no such page"))));

  Run(CommonRequests::RequestInfo<JSONObject>(server.Url("/empty"), "{}", "", "", KeepObject()));
  EXPECT_THAT(TakeErrors(), IsEmpty()) << "an empty reply to a post is no failure";

  Run(CommonRequests::RequestInfo<JSONObject>(server.Url("/broken"), "{}", "", "", KeepObject()));
  EXPECT_THAT(TakeErrors(), ElementsAre(AllOf(StartsWith(server.Url("/broken") + "\n-> "), EndsWith("{\"a\": "))));

  Run(CommonRequests::RequestInfo<JSONObject>(server.Url("/twice"), "{}", "", "", KeepObject()));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("MOREGAME"))) << "a post follows one redirect only";

  // For a record an empty body is an error, unlike for the post above. The log names the address
  // first asked for, not the one the redirects led to.
  Run(CommonRequests::RequestInfo<Answer>(server.Url("/twice"), KeepAnswer()));
  EXPECT_THAT(TakeErrors(), ElementsAre(server.Url("/twice") + "  <- MOREGAME: response->"));
  EXPECT_THAT(objects, IsEmpty());
  EXPECT_THAT(answers, IsEmpty());
}

TEST_F(CommonRequestsTest, ASilentServerTimesOutAfterFiveSeconds) {
  // A held reply stays back until Release, so only the client's own time limit can end this
  // request.
  server.On("/silent", {.isHeld = true});
  const auto start = std::chrono::steady_clock::now();
  Run(CommonRequests::RequestInfo<JSONObject>(server.Url("/silent"), "{}", "", "", KeepObject()));
  // The bound lies a second under the limit, so a timer that fires slightly early does not fail
  // the test. Status 0 in the log below means that no response came.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_THAT(TakeErrors(), ElementsAre(StartsWith(server.Url("/silent") + "  \n< 0  <- MOREGAME: ")));
  server.Release();
}

TEST_F(CommonRequestsTest, AGetFollowsRedirectsAndFillsARecord) {
  server.On("/first", RedirectTo("/second"));
  server.On("/second", RedirectTo("/answer"));
  server.On("/answer", {.body = R"({"code": 7, "name": "seven", "extra": true})"});
  // A string stands where the record has an int, so filling it fails: one error is logged and the
  // list keeps just the answer from before.
  server.On("/bad", {.body = R"({"code": "seven"})"});
  Run(CommonRequests::RequestInfo<Answer>(server.Url("/first"), KeepAnswer()));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].code, 7);
  EXPECT_EQ(answers[0].name, "seven");

  Run(CommonRequests::RequestInfo<Answer>(server.Url("/bad"), KeepAnswer()));
  EXPECT_THAT(TakeErrors(), SizeIs(1));
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(CommonRequestsTest, ACallbackThatFailsIsLoggedWithTheReply) {
  server.On("/info", {.body = "{a: 1}"});
  // The exception is thrown after the reply was received and parsed. The routine has to catch it,
  // log it together with the reply's text and still end, or Run would time out.
  const CommonRequests::PostCallback<JSONObject> failing = [](auto, auto) { throw Error("the callback broke"); };
  Run(CommonRequests::RequestInfo<JSONObject>(server.Url("/info"), "{}", "", "", failing));
  EXPECT_THAT(TakeErrors(), ElementsAre(AllOf(HasSubstr("the callback broke"), EndsWith("{a: 1}"))));
}

TEST_F(CommonRequestsTest, TheBlockingFormReturnsOnlyOnceTheCallbackHasRun) {
  server.On("/sync", {.body = R"({"code": 3})"});
  // Nothing is stepped between this call and the checks, so the callback must have run inside the
  // call.
  CommonRequests::SyncRequestInfo<Answer>(server.Url("/sync"), "{\"ask\":1}", KeepAnswer());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].code, 3);
  EXPECT_THAT(Logged(), Contains(server.Url("/sync") + "  \n{\"ask\":1}\n->\n{\"code\": 3}"));
  // The callback may be left out; the request still goes out, which makes the count two.
  CommonRequests::SyncRequestInfo<Answer>(server.Url("/sync"), "{}");
  EXPECT_EQ(server.Requests("/sync").size(), 2u);
}

TEST_F(CommonRequestsTest, NothingIsSentWhileTheNetworkIsUnreachable) {
  // Each of the three forms, the post, the get and the blocking one, must give up before sending
  // and log one error. The reply is registered so that a request slipping through would be seen.
  Device::SetReachability(Reachability::kNotReachable);
  server.On("/info", {.body = "{}"});
  Run(CommonRequests::RequestInfo<JSONObject>(server.Url("/info"), "{}", "", "", KeepObject()));
  Run(CommonRequests::RequestInfo<Answer>(server.Url("/info"), KeepAnswer()));
  CommonRequests::SyncRequestInfo<Answer>(server.Url("/info"), "{}", KeepAnswer());
  EXPECT_THAT(TakeErrors(),
              ElementsAre("Internet not reachable!", "Internet not reachable!", "Internet not reachable!"));
  EXPECT_THAT(server.Requests(), IsEmpty());
  EXPECT_THAT(objects, IsEmpty());
  EXPECT_THAT(answers, IsEmpty());
}

TEST_F(CommonRequestsTest, StoppingTheRoutineHangsUpWithoutACallback) {
  server.On("/held", {.body = "{}", .isHeld = true});
  const kiln::Ref<SceneObject> host = SceneObject::Create();
  host->GetTransform().StartRoutine(
      CommonRequests::RequestInfo<JSONObject>(server.Url("/held"), "{}", "", "", KeepObject()));
  // Without this wait the object could be destroyed before the request had gone out, and the test
  // would prove nothing.
  ASSERT_TRUE(StepUntil([&] { return server.ConnectionCount() == 1; }));
  host->Destroy();
  // The reply is still held here, so the connection can only have been closed from the client's
  // side.
  EXPECT_TRUE(StepUntil([&] { return server.ConnectionCount() == 0; }));
  server.Release();
  // These steps give a stray callback the time to show itself.
  Step(3);
  EXPECT_THAT(objects, IsEmpty());
}

TEST_F(CommonRequestsTest, APictureIsHandedOverOnlyWhenItIsWiderThanAPlaceholder) {
  // The widths lie on either side of the limit: 64 is dropped and 65 is handed over. The height of
  // 2 plays no part.
  for (const int width : {64, 65}) server.On(fmt::format("/{}.png", width), {.body = Pixels(width, 2).EncodePng()});
  server.On("/broken.png", {.body = "not a picture"});
  server.On("/moved.png", RedirectTo("/65.png"));
  std::vector<std::string> received;
  const auto keep = [&](std::shared_ptr<Texture> picture, std::string url) {
    received.push_back(fmt::format("{} {}", picture->Width(), url));
  };
  // The picture of width 64 and the missing one are dropped without an error, the broken one logs
  // one, and the moved one is reported under the address asked for, not the one it was redirected
  // to.
  for (const char* path : {"/64.png", "/65.png", "/broken.png", "/moved.png", "/missing.png"}) {
    Run(CommonRequests::RequestImage(server.Url(path), keep));
  }
  // An empty address leaves an ordinary log line, not an error.
  Run(CommonRequests::RequestImage("", keep));
  EXPECT_THAT(received, ElementsAre("65 " + server.Url("/65.png"), "65 " + server.Url("/moved.png")));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("broken")));
  EXPECT_THAT(Logged(), Contains("You are request a null/empty url of image!"));
}

TEST_F(CommonRequestsTest, TheLocalAddressIsTheLastOfItsFamily) {
  const std::vector<std::string> addresses = Device::InterfaceAddresses(false);
  // Besides checking the list, this makes sure it is not empty, as back() below needs at least one
  // element.
  ASSERT_THAT(addresses, Contains("127.0.0.1"));
  EXPECT_EQ(NetWorkUtils::GetIP(NetWorkUtils::ADDRESSFAM::IPv4), addresses.back());
}

}  // namespace
}  // namespace plumwick
