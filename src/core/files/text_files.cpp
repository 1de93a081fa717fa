/*
 * Reads whole text files in two ways: at once, with the text as the result, or as a routine that
 * passes it to a callback. Both choose by the form of the path between a web request and the file
 * system, then decode the bytes. The forms for shipped data only put the root in front, and since
 * that happens before the choice, the root may itself be a URL.
 */
#include "core/files/text_files.h"

#include "kiln/net/web_request.h"
#include "kiln/reflect/class.h"
#include "kiln/system/application.h"
#include "kiln/system/files.h"
#include "kiln/system/log.h"

namespace plumwick {

using namespace kiln;

namespace {

/// How long a fetch may hold up the caller of the at-once form.
constexpr double kFetchSeconds = 10;

bool IsUrl(const std::string& path) { return path.find("://") != std::string::npos; }

std::string ShippedPath(const std::string& path) { return Application::ShippedDataPath() + "/" + path; }

void LogMissing(const std::string& path) { LogError("File not exist at: {}", path); }

}  // namespace

std::string ZNUtils::ReadFileAllText(const std::string& fullPath, TextEncoding encoding) {
  if (IsUrl(fullPath)) {
    const std::shared_ptr<WebRequest> fetched = WebRequest::SendAndWait({.url = fullPath, .timeout = kFetchSeconds});
    return fetched->Succeeded() ? Decode(fetched->Bytes(), encoding) : std::string();
  }
  // A directory fails this test too and is logged as missing.
  if (!std::filesystem::is_regular_file(fullPath)) {
    LogMissing(fullPath);
    return {};
  }
  return Decode(ReadFile(fullPath), encoding);
}

// The parameters are taken by value because the routine still uses them after it has been
// suspended, when the caller's own strings may be gone.
Routine ZNUtils::ReadFileAllText(std::string fullPath, TextEncoding encoding, TextCallback callback) {
  if (IsUrl(fullPath)) {
    // No timeout is passed here, unlike in the form that blocks its caller.
    const std::shared_ptr<WebRequest> fetched = WebRequest::Get(fullPath);
    co_await fetched;
    co_return callback(Decode(fetched->Bytes(), encoding));
  }
  if (!std::filesystem::is_regular_file(fullPath)) co_return LogMissing(fullPath);
  // A local file is read, and the callback called, only after this wait.
  co_await NextFrame();
  callback(Decode(ReadFile(fullPath), encoding));
}

Routine ZNUtils::ReadFileAllText(std::string fullPath, TextCallback callback) {
  co_await ReadFileAllText(std::move(fullPath), TextEncoding::kUTF8, std::move(callback));
}

std::string ZNUtils::ReadStreamingAssetsFileAllText(const std::string& path) {
  return ReadFileAllText(ShippedPath(path));
}

// A plain function, not a coroutine: the reference is used up before it returns, and the routine
// it starts holds its own string.
Routine ZNUtils::ReadStreamingAssetsFileAllText(const std::string& path, TextCallback callback) {
  return ReadFileAllText(ShippedPath(path), std::move(callback));
}

KILN_NAMESPACE(ZNUtils, [](Namespace& c) {
  using Text = const std::string&;
  using ZNUtils::TextCallback;
  // The signatures are spelled out because the overloaded name alone does not say which function
  // is meant.
  c.Static<std::string (*)(Text, TextEncoding)>("ReadFileAllText", &ZNUtils::ReadFileAllText)
      .Names({"fullPath", "encoding"})
      .Defaults(TextEncoding::kUTF8)
      .Static<Routine (*)(std::string, TextCallback)>("ReadFileAllText", &ZNUtils::ReadFileAllText)
      .Names({"fullPath", "callback"})
      .Static<Routine (*)(std::string, TextEncoding, TextCallback)>("ReadFileAllText", &ZNUtils::ReadFileAllText)
      .Names({"fullPath", "encoding", "callback"})
      .Static<std::string (*)(Text)>("ReadStreamingAssetsFileAllText", &ZNUtils::ReadStreamingAssetsFileAllText)
      .Names({"path"})
      .Static<Routine (*)(Text, TextCallback)>("ReadStreamingAssetsFileAllText",
                                               &ZNUtils::ReadStreamingAssetsFileAllText)
      .Names({"path", "callback"});
});

}  // namespace plumwick
