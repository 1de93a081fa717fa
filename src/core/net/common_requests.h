#pragma once

#include "core/json/json_object.h"
#include "kiln/graphics/textures/texture.h"
#include "kiln/net/web_request.h"
#include "kiln/reflect/json.h"
#include "kiln/routine/routine.h"
#include "kiln/system/log.h"

/// Routines that ask a server and call back only with a usable reply. Every failure is logged, and nothing else
/// follows: a caller that must react to one keeps its own time-out. Stopping a routine hangs up its request.
///
/// The reply is a JSONObject, or a record that kiln::FromJson fills.
namespace plumwick::CommonRequests {

template <class Reply>
using PostCallback = kiln::Callback<void(std::shared_ptr<kiln::WebRequest> request, std::shared_ptr<Reply> reply)>;

template <class Reply>
using ReplyCallback = kiln::Callback<void(std::shared_ptr<Reply> reply)>;

/// Of every request but that of SyncRequestInfo, which holds up the caller for as long.
inline constexpr double kTimeout = 5;

namespace detail {

/// Logs when the network is not reachable.
bool IsReachable();

kiln::HttpRequest JsonPost(std::string url, std::string body, const std::string& headerName,
                           const std::string& headerValue);

/// The request, its status, its error and the reply's text.
std::string FailureLine(const kiln::WebRequest& request);

std::string EmptyReplyLine(const kiln::WebRequest& request);
void LogReplyFailure(const kiln::WebRequest& request, const std::exception& failure);

template <class Reply>
std::shared_ptr<Reply> ReadReply(const std::string& text) {
  if constexpr (std::is_same_v<Reply, JSONObject>) {
    return std::make_shared<JSONObject>(text);
  } else {
    auto reply = std::make_shared<Reply>();
    kiln::FromJson(text, *reply);
    return reply;
  }
}

}  // namespace detail

/// POSTs the body as JSON, with one more header when `headerValue` is not empty. An empty reply calls nothing.
template <class Reply>
kiln::Routine RequestInfo(std::string url, std::string body, std::string headerName, std::string headerValue,
                          PostCallback<Reply> callback) {
  if (!detail::IsReachable()) co_return;
  const std::shared_ptr<kiln::WebRequest> request =
      kiln::WebRequest::Send(detail::JsonPost(std::move(url), std::move(body), headerName, headerValue));
  co_await request;
  if (!request->Succeeded()) co_return kiln::LogError("{}", detail::FailureLine(*request));
  const std::string text = request->Text();
  if (text.empty()) co_return;
  try {
    const std::shared_ptr<Reply> reply = detail::ReadReply<Reply>(text);
    callback(request, reply);
  } catch (const std::exception& failure) {
    detail::LogReplyFailure(*request, failure);
  }
}

template <class Reply>
kiln::Routine RequestInfo(std::string url, ReplyCallback<Reply> callback) {
  if (!detail::IsReachable()) co_return;
  const std::shared_ptr<kiln::WebRequest> request = kiln::WebRequest::Get(std::move(url), kTimeout);
  co_await request;
  if (!request->Succeeded()) co_return kiln::LogWarning("{}", detail::FailureLine(*request));
  const std::string text = request->Text();
  if (text.empty()) co_return kiln::LogError("{}", detail::EmptyReplyLine(*request));
  kiln::Guarded([&] { callback(detail::ReadReply<Reply>(text)); });
}

/// Holds up the calling thread until the reply has come, and the callback, if any, has run.
template <class Reply>
void SyncRequestInfo(std::string url, std::string body, ReplyCallback<Reply> callback = nullptr) {
  if (!detail::IsReachable()) return;
  kiln::HttpRequest sent = detail::JsonPost(std::move(url), body, {}, {});
  sent.redirectLimit = kiln::HttpRequest().redirectLimit;
  const std::shared_ptr<kiln::WebRequest> request = kiln::WebRequest::SendAndWait(std::move(sent));
  if (!request->Succeeded()) return kiln::LogError("{}", detail::FailureLine(*request));
  const std::string text = request->Text();
  if (text.empty()) return kiln::LogError("{}", detail::EmptyReplyLine(*request));
  kiln::Guarded([&] {
    const std::shared_ptr<Reply> reply = detail::ReadReply<Reply>(text);
    kiln::LogInfo("{}  \n{}\n->\n{}", request->Url(), body, text);
    callback(reply);
  });
}

/// GETs a picture, and hands it over with the URL as given when it is wider than 64 pixels. A smaller one is dropped.
kiln::Routine RequestImage(std::string url, kiln::Callback<void(std::shared_ptr<kiln::Texture>, std::string)> callback);

}  // namespace plumwick::CommonRequests
