#include "core/net/common_requests.h"

#include "kiln/system/device.h"

namespace plumwick::CommonRequests {

constexpr int kPostRedirects = 1;

bool detail::IsReachable() {
  if (kiln::Device::IsOnline()) return true;
  kiln::LogError("Internet not reachable!");
  return false;
}

kiln::HttpRequest detail::JsonPost(std::string url, std::string body, const std::string& headerName,
                                   const std::string& headerValue) {
  kiln::HttpRequest request{.url = std::move(url),
                            .body = std::move(body),
                            .headers = {{"Content-Type", "application/json;charset=utf-8"}},
                            .timeout = kTimeout,
                            .redirectLimit = kPostRedirects};
  if (!headerValue.empty()) request.headers[headerName] = headerValue;
  return request;
}

std::string detail::FailureLine(const kiln::WebRequest& request) {
  return fmt::format("{}  \n< {}  <- MOREGAME: {} {}", request.Url(), request.Status(), request.ErrorText(),
                     request.Text());
}

std::string detail::EmptyReplyLine(const kiln::WebRequest& request) {
  return fmt::format("{}  <- MOREGAME: response->{}", request.Url(), request.Text());
}

void detail::LogReplyFailure(const kiln::WebRequest& request, const std::exception& failure) {
  // C++ keeps no stack trace, so its place stays empty.
  kiln::LogError("{}\n-> {}\n\n\n{}", request.Url(), failure.what(), request.Text());
}

}  // namespace plumwick::CommonRequests
