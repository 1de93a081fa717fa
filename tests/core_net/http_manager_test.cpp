/*
 * Posts packages through HttpManager's queue and checks that sessions go out one at a time and
 * that each outcome reaches the right callback, or none. An Ask holds both the question and the
 * Reply to be filled; the Convertor turns the first into a request body and writes the response
 * into the second, which the success callback then reads. Both callbacks append to one list, so
 * the order of outcomes can be checked. The tests step until the session list in the shared Config
 * is empty.
 */
#include "core/net/http/http_manager.h"

#include "support/engine_test.h"
#include "support/http_server.h"

namespace plumwick {
namespace {

using namespace kiln;
using namespace testing;
using test::HttpServer;

struct Reply : HttpRevPackage {
  std::string text;
};

struct Ask : HttpSendPackage {
  Ask(std::string path, std::string text) : api(std::move(path)), question(std::move(text)) {}
  std::string MessageAPI() const override { return api; }
  // The same object is returned at each call, so what the convertor writes is what the callback
  // sees.
  std::shared_ptr<HttpRevPackage> RelevantRevPackage() const override { return reply; }

  std::string api;
  std::string question;
  std::shared_ptr<Reply> reply = std::make_shared<Reply>();
};

/// Sends the question as it is, and keeps the reply's text.
struct Convertor : IHttpDataConvertor {
  std::string ConvertSendNetDataToBytes(const HttpSendPackage& package, HttpHeaders& headers) override {
    // One test posts a bare HttpSendPackage, which is no Ask; it gets a fixed body.
    const auto* ask = dynamic_cast<const Ask*>(&package);
    if (!ask) return "plain";
    // The message travels on: it is logged as an error and handed to the post's failure callback.
    if (ask->question == "unsayable") throw Error("cannot say that");
    headers["X-Api"] = ask->api;
    return ask->question;
  }
  void FillRevNetData(const std::shared_ptr<HttpRevPackage>& package, const std::string& reply,
                      const HttpHeaders&) override {
    // The cast is unchecked, so a package that is not null must be a Reply.
    if (package) std::static_pointer_cast<Reply>(package)->text = reply;
  }
};

struct Gatekeeper : IHttpResponser {
  // A post refused here never joins the queue, and neither of its callbacks runs.
  bool OnNotifyBeforePost(const HttpSendPackage& package) override { return package.MessageAPI() != "banned"; }
  bool OnNotifyResponseSucceed(const HttpSession&) override { return true; }
  // Returning false keeps the failure callback from running, but the session still ends and the
  // next one starts.
  bool OnNotifyResponseFailed(const std::string&, const HttpSendPackage&) override { return !muteFailures; }

  bool muteFailures = false;
};

/// Sessions start after a fixed step, which takes game time.
constexpr double kFrame = 1.0 / 60;

class HttpManagerTest : public test::EngineTest {
 protected:
  HttpManagerTest() {
    // The address ends in a slash because the API names have none: "first" goes to "/first".
    HttpManager::Config().HTTP_HOST_IP = server.Url("/");
    HttpManager::Config().DataConvertor = std::make_shared<Convertor>();
  }

  void Post(const std::string& api, const std::string& question = "q") {
    HttpManager::POST(
        std::make_shared<Ask>(api, question),
        [this, api](std::shared_ptr<HttpRevPackage> reply) {
          outcomes.push_back(api + " " + std::static_pointer_cast<Reply>(reply)->text);
        },
        [this, api](std::string error) { outcomes.push_back(api + " failed: " + error); });
  }

  // Waiting for the list and not for callbacks also works for killed sessions, which make none.
  bool Settled() { return HttpManager::Config().HttpSessions.empty(); }

  HttpServer server;
  std::vector<std::string> outcomes;
};

TEST_F(HttpManagerTest, SessionsGoOneAtATimeInOrder) {
  // The second reply is ready from the start, so only the queue can keep the second request back.
  server.On("/first", {.body = "one", .isHeld = true});
  server.On("/second", {.body = "two"});
  Post("first", "1");
  Post("second", "2");
  ASSERT_TRUE(StepUntil([&] { return server.Requests().size() == 1; }, kFrame));
  Step(5);
  EXPECT_EQ(server.Requests().size(), 1u) << "the second waits for the first";
  server.Release();
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, kFrame));
  EXPECT_THAT(outcomes, ElementsAre("first one", "second two"));
  const auto sent = server.Requests();
  EXPECT_THAT(std::tuple(sent[0].method, sent[0].body, sent[0].Header("x-api")), FieldsAre("POST", "1", "first"));
  EXPECT_TRUE(SceneObject::Find("_pemra_http_request"));
}

TEST_F(HttpManagerTest, KilledSessionsAreDroppedOrSilenced) {
  server.On("/slow", {.body = "late", .isHeld = true});
  server.On("/next", {.body = "next"});
  Post("slow");
  Post("doomed");
  Post("next");
  ASSERT_TRUE(StepUntil([&] { return server.Requests().size() == 1; }, kFrame));
  // This session has not been sent yet, so it is dropped and the server never sees it.
  HttpManager::KillSession("doomed");
  // This one is already in flight: its callback is silenced, but it keeps its place until the
  // server answers.
  HttpManager::KillSession("slow");
  Step(5);
  EXPECT_EQ(server.Requests().size(), 1u) << "the next waits while the killed one is in flight";
  server.Release();
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, kFrame));
  EXPECT_THAT(outcomes, ElementsAre("next next"));
  EXPECT_THAT(server.Requests("/doomed"), IsEmpty());

  Post("a");
  Post("b");
  HttpManager::KillAllSession();
  Step(5);
  EXPECT_TRUE(Settled());
}

TEST_F(HttpManagerTest, FailuresEndTheirSessionAndTheQueueGoesOn) {
  server.On("/error", {500, "oops"});
  server.On("/Unknown", {.body = "base"});
  Post("error");
  Post("unsayable", "unsayable");
  // Neither callback is given, so the reply from /Unknown has nobody to go to, and the queue must
  // move on regardless.
  HttpManager::POST(std::make_shared<HttpSendPackage>(), nullptr, nullptr);
  Post("dead");
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, kFrame));
  EXPECT_THAT(outcomes, ElementsAre(StartsWith("error failed: "), "unsayable failed: cannot say that",
                                    StartsWith("dead failed: ")));
  // Only the failed conversion reaches the error log; the failed requests are told to their
  // callbacks alone.
  EXPECT_THAT(TakeErrors(), ElementsAre("cannot say that"));
  EXPECT_EQ(server.Requests("/Unknown").size(), 1u) << "a package names no API of its own";

  HttpManager::Config().DataConvertor = nullptr;
  Post("any");
  Post("killed");
  // Killed before any step, this session is dropped from the queue, so the message about the
  // converter is logged once, for "any".
  HttpManager::KillSession("killed");
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, kFrame));
  EXPECT_THAT(TakeErrors(), ElementsAre("请在HttpManager中配置一个数据转化器"));
  EXPECT_THAT(outcomes.back(), StartsWith("any failed: "));

  // A session killed while it waits for its step is still told of the missing converter, and called back by nothing.
  Post("late");
  // Without this step the kill would meet a session not yet begun, as with "killed" above, and
  // nothing would be logged.
  Step();
  HttpManager::KillSession("late");
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, kFrame));
  EXPECT_THAT(TakeErrors(), ElementsAre("请在HttpManager中配置一个数据转化器"));
  EXPECT_THAT(outcomes.back(), StartsWith("any failed: "));
}

TEST_F(HttpManagerTest, TheResponderVetoesPostsAndFailures) {
  const auto gatekeeper = std::make_shared<Gatekeeper>();
  HttpManager::Config().HttpResponser = gatekeeper;
  server.On("/fine", {.body = "ok"});
  Post("banned");
  // No step has been taken, so the veto must work within the call to Post.
  EXPECT_TRUE(Settled());
  // Config shares this object, so the change applies to the posts that follow.
  gatekeeper->muteFailures = true;
  Post("missing");
  Post("fine");
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, kFrame));
  EXPECT_THAT(outcomes, ElementsAre("fine ok"));
  EXPECT_THAT(server.Requests("/banned"), IsEmpty());
}

}  // namespace
}  // namespace plumwick
