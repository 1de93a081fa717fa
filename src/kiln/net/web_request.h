#pragma once

#include "kiln/net/transfer.h"
#include "kiln/routine/routine.h"

namespace kiln {

/// A request whose reply is kept in memory. It runs beside the frames, and letting go of it aborts it.
///
///   const auto request = WebRequest::Get(url, 5);
///   co_await request;
///   if (request->Succeeded()) Use(request->Text());
///
/// Until it is done it has no status, no body and no error.
class WebRequest : public Operation {
 public:
  /// A longer reply from a server is a failure: stream it with Transfer.
  static constexpr size_t kLargestReply = 256 << 20;

  static std::shared_ptr<WebRequest> Send(HttpRequest request);
  static std::shared_ptr<WebRequest> Get(std::string url, double timeout = 0);
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body, HttpHeaders headers = {},
                                          double timeout = 0);

  /// Holds up the calling thread, which may be any, until the request is done.
  static std::shared_ptr<WebRequest> SendAndWait(HttpRequest request);

  WebRequest(const WebRequest&) = delete;
  ~WebRequest() override;

  bool IsDone() const override;

  /// Ends it at once, as a network error, unless it is done.
  void Abort();

  const std::string& Url() const { return url_; }

  bool Succeeded() const { return IsDone() && ErrorText().empty(); }

  /// No whole reply came.
  bool IsNetworkError() const;

  /// The status is 400 or more.
  bool IsHttpError() const;

  /// Says what went wrong, of either kind.
  const std::string& ErrorText() const;

  const HttpResponse& Response() const;
  int Status() const { return Response().status; }

  /// The body, also that of an HTTP error.
  const std::string& Bytes() const;

  /// The body without a byte-order mark.
  std::string Text() const;

  static void Describe(Class<WebRequest>& c);

 private:
  struct Reply;

  explicit WebRequest(std::string url);
  const Reply& Finished() const;

  std::string url_;
  std::shared_ptr<Reply> reply_;
  std::stop_source stop_{std::nostopstate};
};

}  // namespace kiln
