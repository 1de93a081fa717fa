#pragma once

#include "core/net/common_requests.h"
#include "promotion/wire/more_game_records.h"
#include "promotion/wire/promote_log.h"

/// The promotion server's requests: a JSON body posted, and a typed record or a JSONObject handed back. Only a usable
/// answer calls back; every failure is logged (see CommonRequests).
namespace plumwick::Requests {

/// The lower-case MD5 of the body and the key, the body first, taken over ASCII with "?" for any other character.
std::string GetSignValue(const std::string& appKey, const std::string& body);

/// With an app key, the body is signed in the header "sign".
template <class Reply>
kiln::Routine RequestInfo(std::string url, std::string body, CommonRequests::PostCallback<Reply> callback,
                          std::string appKey = {}) {
  std::string sign;
  if (!appKey.empty()) {
    sign = GetSignValue(appKey, body);
    PromoteLog::Info("KEY: {}  <-  {}", sign, body);
  }
  kiln::Routine request =
      CommonRequests::RequestInfo<Reply>(std::move(url), std::move(body), "sign", sign, std::move(callback));
  co_await std::move(request);
}

/// Downloads the icon and then the banner of each item, one at a time.
kiln::Routine RequestAppImages(std::vector<MoreGameBaseItem> items,
                               kiln::Callback<void(std::shared_ptr<kiln::Texture>, std::string)> callback);

}  // namespace plumwick::Requests
