/*
 * Moves each posted package through a shared session list: Post appends a waiting session,
 * OnUpdate starts the front one, and Send converts, transfers and reports it. Send then marks the
 * session killed and completed, which lets the next OnUpdate erase it and start its successor. The
 * list and the settings live in Config(), outside the component, so Post can queue sessions before
 * a manager exists.
 */
#include "core/net/http/http_manager.h"

#include "kiln/net/web_request.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr char kObjectName[] = "_pemra_http_request";
constexpr char kNoConverter[] = "请在HttpManager中配置一个数据转化器";

bool IsUnderWay(const HttpSession& session) { return session.State == SessionState::Processing; }

}  // namespace

void HttpManager::POST(std::shared_ptr<HttpSendPackage> sendPackage, OnSuccess onSuccess, OnFailure onFailed) {
  if (!Config().HttpManagerInstance) SceneObject::Create()->AddComponent<HttpManager>();
  Post(std::move(sendPackage), std::move(onSuccess), std::move(onFailed));
}

void HttpManager::Post(std::shared_ptr<HttpSendPackage> sendPackage, OnSuccess onSuccess, OnFailure onFailed) {
  if (!sendPackage) throw Error("HttpManager.Post needs a package");
  const std::shared_ptr<IHttpResponser> responser = Config().HttpResponser;
  if (responser && !responser->OnNotifyBeforePost(*sendPackage)) return;
  auto session = std::make_shared<HttpSession>();
  session->OnResponseSuccessed = std::move(onSuccess);
  session->OnResponseFailed = std::move(onFailed);
  session->SendPackage = std::move(sendPackage);
  Config().HttpSessions.push_back(std::move(session));
}

void HttpManager::KillSession(const std::string& api) {
  for (const auto& session : Config().HttpSessions) {
    // Only marked, since Send may still be working on the session; OnUpdate does the erasing.
    if (session->SendPackage->MessageAPI() == api) session->IsKilled = true;
  }
}

void HttpManager::KillAllSession() {
  for (const auto& session : Config().HttpSessions) session->IsKilled = true;
}

void HttpManager::OnCreate() {
  Config().HttpManagerInstance = this;
  Object().SetName(kObjectName);
  Object().KeepAcrossScenes();
  Object().SendMessage("OnNotifyInitialize", {}, false);
}

void HttpManager::OnUpdate() {
  std::vector<std::shared_ptr<HttpSession>>& sessions = Config().HttpSessions;
  // With A killed while Processing and B waiting, A stays and holds B back; once Send has set A to
  // Completed, the next update erases A and starts B.
  std::erase_if(sessions, [](const auto& session) { return session->IsKilled && !IsUnderWay(*session); });
  if (sessions.empty() || sessions.front()->State != SessionState::Wait) return;
  sessions.front()->State = SessionState::Processing;
  StartRoutine(Send(sessions.front()));
}

Routine HttpManager::Send(std::shared_ptr<HttpSession> session) {
  co_await NextFixedStep();
  Configuration& config = Config();
  std::shared_ptr<WebRequest> request;
  if (!config.DataConvertor) LogError(kNoConverter);
  if (!session->IsKilled && !config.DataConvertor) {
    Fail(*session, kNoConverter);
  } else if (!session->IsKilled) {
    try {
      // A reference to the configured headers, not a copy: what the converter adds stays there for
      // later requests.
      HttpHeaders& headers = config.HTTPHeader;
      std::string body = config.DataConvertor->ConvertSendNetDataToBytes(*session->SendPackage, headers);
      // The two parts are joined as they are, so one of them has to bring the slash.
      request = WebRequest::Post(config.HTTP_HOST_IP + session->SendPackage->MessageAPI(), std::move(body), headers);
    } catch (const std::exception& failure) {
      LogError("{}", failure.what());
      Fail(*session, failure.what());
    }
  }
  co_await request;
  // `request` is null when nothing was sent; such a session has already failed or was killed.
  if (request && !session->IsKilled) Answer(*session, *request);
  session->IsKilled = true;
  session->State = SessionState::Completed;
}

void HttpManager::Answer(HttpSession& session, const WebRequest& request) {
  if (!request.Succeeded()) return Fail(session, request.ErrorText());
  try {
    const std::shared_ptr<HttpRevPackage> reply = session.SendPackage->RelevantRevPackage();
    Config().DataConvertor->FillRevNetData(reply, request.Text(), request.Response().headers);
    const std::shared_ptr<IHttpResponser> responser = Config().HttpResponser;
    // A throw from the success callback lands in the catch below, so the session then goes through
    // Fail as well.
    if (!responser || responser->OnNotifyResponseSucceed(session)) session.OnResponseSuccessed(reply);
  } catch (const std::exception& failure) {
    LogException(failure);
    Fail(session, failure.what());
  }
}

void HttpManager::Fail(HttpSession& session, const std::string& error) {
  // An exception leaving here would end Send before it marks the session Completed, and the queue
  // would stay stuck behind it.
  Guarded([&] {
    const std::shared_ptr<IHttpResponser> responser = Config().HttpResponser;
    if (!responser || responser->OnNotifyResponseFailed(error, *session.SendPackage)) session.OnResponseFailed(error);
  });
}

void HttpManager::Describe(Class<HttpManager>&) {}

KILN_CLASS(HttpManager);

}  // namespace plumwick
