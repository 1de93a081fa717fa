#pragma once

#include <vector>

#include "core/net/http/http_data_convertor.h"
#include "core/net/http/http_responser.h"
#include "core/net/http/http_session.h"
#include "kiln/kiln.h"
#include "kiln/net/web_request.h"

namespace plumwick {

/// A queue of package requests, sent one at a time in the order of posting to HTTP_HOST_IP followed by each package's
/// MessageAPI. The converter builds the bodies and reads the replies. Every session ends with one of its callbacks,
/// unless it is killed or the responder says otherwise; a converter or a callback that fails ends it with the failure
/// callback.
class HttpManager : public kiln::Component {
 public:
  using OnSuccess = decltype(HttpSession::OnResponseSuccessed);
  using OnFailure = decltype(HttpSession::OnResponseFailed);

  /// Configured by the callers; kept for the whole run.
  struct Configuration {
    kiln::HttpHeaders HTTPHeader;
    std::string HTTP_HOST_IP = "http://127.0.0.1";
    std::shared_ptr<IHttpDataConvertor> DataConvertor;
    std::shared_ptr<IHttpResponser> HttpResponser;
    kiln::Ref<HttpManager> HttpManagerInstance;
    std::vector<std::shared_ptr<HttpSession>> HttpSessions;
  };

  static Configuration& Config() { return kiln::Service<Configuration>(); }

  /// Makes the manager on first use, then posts.
  static void POST(std::shared_ptr<HttpSendPackage> sendPackage, OnSuccess onSuccess, OnFailure onFailed);
  static void Post(std::shared_ptr<HttpSendPackage> sendPackage, OnSuccess onSuccess, OnFailure onFailed);

  /// Marks the sessions of that API as killed: those waiting are dropped, and the one under way gets no callback.
  static void KillSession(const std::string& api);
  static void KillAllSession();

  static void Describe(kiln::Class<HttpManager>& c);

 private:
  void OnCreate() override;
  void OnUpdate() override;

  kiln::Routine Send(std::shared_ptr<HttpSession> session);
  static void Answer(HttpSession& session, const kiln::WebRequest& request);
  static void Fail(HttpSession& session, const std::string& error);
};

}  // namespace plumwick
