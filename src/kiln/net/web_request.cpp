#include "kiln/net/web_request.h"

#include <atomic>

#include "kiln/net/url.h"
#include "kiln/object/engine.h"
#include "kiln/reflect/class.h"
#include "kiln/system/worker.h"

namespace kiln {

/// The worker's until `isDone`, and never changed afterwards.
struct WebRequest::Reply {
  void Fetch(const HttpRequest& request, std::stop_token stop) {
    const bool isFile = FileOfUrl(request.url).has_value();
    const auto keep = [&](std::string_view piece) {
      // Checked before the piece is added, so the body never grows past the limit. A local file
      // has none.
      if (!isFile && body.size() + piece.size() > kLargestReply) throw Error("The reply is too large");
      body += piece;
      return true;
    };
    try {
      result = Transfer(request, {.onBody = keep}, stop);
    } catch (const std::exception& failure) {
      // Transfer gave no result, so the outcome is still the kFailed that it starts with.
      result.error = failure.what();
    }
    if (result.outcome != TransferOutcome::kComplete) {
      // A part of a body is not kept, so what Bytes gives is whole or empty.
      body = {};
    } else if (result.response.status >= kFirstErrorStatus) {
      result.error = isFile ? "No such file" : fmt::format("HTTP error {}", result.response.status);
    }
    // Must stay the last write. A thread that reads true from this atomic also sees everything
    // written before it.
    isDone = true;
  }

  static constexpr int kFirstErrorStatus = 400;

  TransferResult result;
  std::string body;
  std::atomic<bool> isDone = false;
};

WebRequest::WebRequest(std::string url) : url_(std::move(url)), reply_(std::make_shared<Reply>()) {}

WebRequest::~WebRequest() { stop_.request_stop(); }

std::shared_ptr<WebRequest> WebRequest::Send(HttpRequest request) {
  // Fixed-step frames wait for nothing, so a run would differ with the speed of the disk.
  if (Service<EngineOptions>().isFixedStep && FileOfUrl(request.url)) return SendAndWait(std::move(request));

  const std::shared_ptr<WebRequest> sent(new WebRequest(request.url));
  // The bound copy of the pointer lets the worker finish its writing even when the request is
  // gone.
  sent->stop_ = StartWorker(std::bind_front(&Reply::Fetch, sent->reply_, std::move(request)));
  return sent;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, double timeout) {
  return Send({.url = std::move(url), .timeout = timeout});
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, HttpHeaders headers, double timeout) {
  return Send({.url = std::move(url), .body = std::move(body), .headers = std::move(headers), .timeout = timeout});
}

std::shared_ptr<WebRequest> WebRequest::SendAndWait(HttpRequest request) {
  const std::shared_ptr<WebRequest> sent(new WebRequest(request.url));
  sent->reply_->Fetch(request, {});
  return sent;
}

bool WebRequest::IsDone() const { return reply_->isDone; }

void WebRequest::Abort() {
  if (IsDone()) return;
  stop_.request_stop();
  // The worker may still be writing to the old Reply, so that one is left to it and a finished one
  // takes its place.
  reply_ = std::make_shared<Reply>();
  reply_->result = {TransferOutcome::kCancelled, "Request aborted"};
  reply_->isDone = true;
}

const WebRequest::Reply& WebRequest::Finished() const {
  static const Reply kNothingYet;
  return IsDone() ? *reply_ : kNothingYet;
}

// Asks IsDone itself, because the outcome of a Reply that has not finished is kFailed too.
bool WebRequest::IsNetworkError() const { return IsDone() && reply_->result.outcome != TransferOutcome::kComplete; }
// The status of a broken transfer is kept, so a 404 whose body is cut short is an error of both
// kinds, and ErrorText then tells of the network.
bool WebRequest::IsHttpError() const { return Status() >= Reply::kFirstErrorStatus; }
const std::string& WebRequest::ErrorText() const { return Finished().result.error; }
const HttpResponse& WebRequest::Response() const { return Finished().result.response; }
const std::string& WebRequest::Bytes() const { return Finished().body; }

std::string WebRequest::Text() const {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const std::string& bytes = Bytes();
  return bytes.substr(bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
}

void WebRequest::Describe(Class<WebRequest>& c) {
  c.Base<Operation>()
      .Static("Get", &WebRequest::Get)
      .Names({"url", "timeout"})
      .Defaults(0.0)
      .Static("Post", &WebRequest::Post)
      .Names({"url", "body", "headers", "timeout"})
      .Defaults(HttpHeaders(), 0.0)
      .Method("Abort", &WebRequest::Abort)
      .Method("Header", [](const WebRequest& self, std::string_view name) { return self.Response().Header(name); })
      .Names({"name"})
      .Property("url", &WebRequest::Url)
      .Property("succeeded", &WebRequest::Succeeded)
      .Property("isNetworkError", &WebRequest::IsNetworkError)
      .Property("isHttpError", &WebRequest::IsHttpError)
      .Property("errorText", &WebRequest::ErrorText)
      .Property("status", &WebRequest::Status)
      .Property("bytes", &WebRequest::Bytes)
      .Property("text", &WebRequest::Text);
}

KILN_CLASS(WebRequest);

}  // namespace kiln
