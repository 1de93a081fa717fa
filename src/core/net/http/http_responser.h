#pragma once

#include "core/net/http/http_packages.h"

namespace plumwick {

struct HttpSession;

/// The answers of IHttpResponser, as its booleans give them.
enum class HttpResponseResult { BREAK = 0, CONTINUE = 1 };

/// Optional hooks of HttpManager. Each answers whether things go on.
class IHttpResponser {
 public:
  virtual ~IHttpResponser() = default;

  /// False drops the package before it is queued.
  virtual bool OnNotifyBeforePost(const HttpSendPackage& package) = 0;

  /// False keeps the success callback from being called.
  virtual bool OnNotifyResponseSucceed(const HttpSession& session) = 0;

  /// False keeps the failure callback from being called.
  virtual bool OnNotifyResponseFailed(const std::string& error, const HttpSendPackage& package) = 0;
};

}  // namespace plumwick
