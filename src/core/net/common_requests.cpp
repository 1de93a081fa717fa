/*
 * Holds the steps of a request that do not depend on the reply's type, and the whole of the
 * picture request. The templates in the header test IsReachable first, POST what JsonPost builds,
 * and take their log lines from here. RequestImage keeps the same order: reachability, sending,
 * status, and only then decoding and the callback.
 */
#include "core/net/common_requests.h"

#include "kiln/system/device.h"

namespace plumwick::CommonRequests {

constexpr int kPostRedirects = 1;

/// A picture no wider than this is taken for a placeholder, and not handed over.
constexpr int kNarrowestPicture = 64;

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
  // Set after the content type, so a `headerName` of "Content-Type" replaces it.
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

kiln::Routine RequestImage(std::string url,
                           kiln::Callback<void(std::shared_ptr<kiln::Texture>, std::string)> callback) {
  if (!detail::IsReachable()) co_return;
  if (url.empty()) co_return kiln::LogWarning("You are request a null/empty url of image!");
  // The URL is copied rather than moved, because the callback and the error log need it after the
  // wait.
  const std::shared_ptr<kiln::WebRequest> request =
      kiln::WebRequest::Send({.url = url, .timeout = kTimeout, .redirectLimit = kPostRedirects});
  co_await request;
  if (!request->Succeeded()) co_return kiln::LogWarning("{}", detail::FailureLine(*request));
  // Covers the callback as well: what it throws as a std::exception is logged with the URL and
  // does not leave the routine.
  try {
    const std::shared_ptr<kiln::Texture> picture = kiln::Texture::Decode(request->Bytes(), true);
    // A width of 64 is dropped and 65 is handed over. A picture that is null or too narrow ends
    // the routine without a log line.
    if (picture && picture->Width() > kNarrowestPicture) callback(picture, url);
  } catch (const std::exception& failure) {
    kiln::LogError("{}\n-> {}", url, failure.what());
  }
}

}  // namespace plumwick::CommonRequests
