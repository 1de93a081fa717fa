// What an earlier download left behind: the partial file, with or without its trailer, taken up by the next start.

#include "content/downloads/web_request_download.h"
#include "fuzz_app.h"
#include "fuzz_target.h"
#include "support/http_server.h"

using plumwick::WebRequestDownload;

namespace {

constexpr int64_t kModifiedUtc = 1'700'000'000;
constexpr size_t kLength = 3000;

const std::string& Body() {
  static const std::string body = [] {
    std::string bytes(kLength, 0);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
  }();
  return body;
}

/// Answers for many inputs, since it would cost more than the download to start, but not for all: it keeps the thread
/// of every connection until it stops.
test::HttpServer& Server() {
  constexpr int kInputsAServer = 500;
  static std::unique_ptr<test::HttpServer> server;
  static int inputs = 0;
  if (!server || ++inputs % kInputsAServer == 0) {
    server.reset();
    server = std::make_unique<test::HttpServer>();
    server->Handle("/file.bin", [](const test::HttpServer::Request& request) {
      return test::HttpServer::FileReply(request, Body(), kModifiedUtc);
    });
  }
  return *server;
}

}  // namespace

FUZZ_TARGET(download) {
  fuzz::App app;
  const kiln::Path root = app.Scratch() / "pack";
  app.Write("pack/file.bin.download", input);
  auto download = std::make_shared<WebRequestDownload>(Server().Url("/"));
  // A partial file that says it holds the whole file, or more, is refused by the server, and the next start begins
  // afresh: one failed start is allowed.
  for (int start = 0; start < 2; ++start) {
    download->Start(root.string(), "file.bin", 0, {}, {}, 0);
    fuzz::Require(app.StepUntil([&] { return download->isDone(); }), "a download ends");
    if (download->errorCode == WebRequestDownload::ErrorCodeEnum::None) break;
  }
  // The kept bytes cannot be checked against anything but their length, so a partial file may spoil the content; but
  // the download succeeds, and the file is whole.
  fuzz::Require(download->errorCode == WebRequestDownload::ErrorCodeEnum::None, "the download succeeds");
  fuzz::Require(std::filesystem::file_size(root / "file.bin") == kLength, "the file is whole");
  fuzz::Require(!std::filesystem::exists(root / "file.bin.download"), "the partial file is gone");
}
