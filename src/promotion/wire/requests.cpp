/*
 * Signs request bodies and downloads promotion pictures, and binds both functions for scripts.
 */
#include "promotion/wire/requests.h"

#include "core/text/conversions.h"
#include "kiln/system/device.h"
#include "kiln/system/text.h"

namespace plumwick::Requests {

std::string GetSignValue(const std::string& appKey, const std::string& body) {
  return kiln::ToLower(ZNUtils::Md5(body + appKey));
}

// The list is taken by value, so the coroutine's own copy lasts across each wait and the pointers
// into it stay valid.
kiln::Routine RequestAppImages(std::vector<MoreGameBaseItem> items,
                               kiln::Callback<void(std::shared_ptr<kiln::Texture>, std::string)> callback) {
  if (!kiln::Device::IsOnline()) co_return PromoteLog::Error("Internet not reachable!");
  for (const MoreGameBaseItem& item : items) {
    for (const std::string* url : {&item.icon, &item.banPic}) {
      // An item with an icon but no banner makes one request, with no callback for the banner.
      if (url->empty()) continue;
      kiln::Routine download = CommonRequests::RequestImage(*url, callback);
      co_await std::move(download);
    }
  }
}

namespace {

KILN_NAMESPACE(Requests, [](kiln::Namespace& c) {
  // Without these names the parameters would show as arg1 and arg2 in the Lua annotations.
  c.Static("GetSignValue", &GetSignValue)
      .Names({"appKey", "body"})
      .Static("RequestAppImages", &RequestAppImages)
      .Names({"items", "callback"});
});

}  // namespace
}  // namespace plumwick::Requests
