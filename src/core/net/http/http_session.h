/*
 * Holds one queued request with its callbacks and progress; HttpManager moves State forward and
 * erases the session once it is killed and not Processing.
 */
#pragma once

#include "core/net/http/http_packages.h"
#include "kiln/object/callback.h"

namespace plumwick {

enum class SessionState { Wait = 0, Processing = 1, Completed = 2 };

/// One request of HttpManager's queue.
struct HttpSession {
  kiln::Callback<void(std::shared_ptr<HttpRevPackage> reply)> OnResponseSuccessed;
  kiln::Callback<void(std::string error)> OnResponseFailed;
  std::shared_ptr<HttpSendPackage> SendPackage;
  bool IsKilled = false;
  SessionState State = SessionState::Wait;
};

}  // namespace plumwick
