/*
 * Copies files from a local path or a URL, writes files whole and reworks path strings. Both copy
 * functions first ask LocalFileOf: a local source goes through CopyLocal, while another is fetched
 * and handed to Take. A missing source or a failed request is logged and leaves dest as it was,
 * and the copy functions return nothing that tells of it.
 */
#include "content/packs/file_helper.h"

#include "kiln/net/url.h"
#include "kiln/net/web_request.h"
#include "kiln/system/log.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;

namespace {

bool IsUrl(const std::string& location) { return Contains(location, "://"); }

/// A file:// URL reads as the file it names, so that a shipped folder given either way is read the same.
std::optional<Path> LocalFileOf(const std::string& src) {
  if (!IsUrl(src)) return Path(src);
  return FileOfUrl(src);
}

/// False, logged, when there is no such file.
bool CopyLocal(const Path& source, const std::string& src, const std::string& dest) {
  if (!fs::is_regular_file(source)) {
    LogError("Not exist: {}", src);
    return false;
  }
  ReplaceFileWithCopy(dest, source);
  return true;
}

void Take(const WebRequest& request, const std::string& src, const std::string& dest, bool isBlocking) {
  if (!request.Succeeded()) {
    if (isBlocking) {
      LogError("{}:{} src:{} dest:{}", request.ErrorText(), request.Url(), src, dest);
    } else {
      LogError("{}\nurl:{}\nsrc :{}\ndest:{}", request.ErrorText(), request.Url(), src, dest);
    }
    return;
  }
  FileHelper::WriteBytesToFile(dest, request.Bytes(), std::ssize(request.Bytes()));
}

}  // namespace

Routine FileHelper::CopyStreamingAssetsToFile(std::string src, std::string dest) {
  if (const std::optional<Path> source = LocalFileOf(src)) {
    CopyLocal(*source, src, dest);
  } else {
    const std::shared_ptr<WebRequest> request = WebRequest::Get(src);
    co_await request;
    Take(*request, src, dest, false);
  }
  // A local copy awaits nothing else, so this makes the routine last until the next frame for
  // either kind of source.
  co_await NextFrame();
}

void FileHelper::SyncCopyStreamingAssetsToFile(const std::string& src, const std::string& dest) {
  if (const std::optional<Path> source = LocalFileOf(src)) {
    CopyLocal(*source, src, dest);
    return;
  }
  Take(*WebRequest::SendAndWait({.url = src}), src, dest, true);
}

void FileHelper::WriteBytesToFile(const std::string& path, std::string_view bytes, int64_t length) {
  // The length is tested before the cast, since a negative one would become a huge size. With 10
  // bytes, a length of 4 keeps 4, 50 keeps 10, and 0 or -1 writes an empty file.
  const size_t kept = length > 0 ? std::min(bytes.size(), static_cast<size_t>(length)) : 0;
  ReplaceFile(path, bytes.substr(0, kept));
}

void FileHelper::WriteTextToFile(const std::string& path, const std::string& text) {
  WriteBytesToFile(path, text, std::ssize(text));
}

void FileHelper::ConfirmDirectory(const std::string& path) { fs::create_directories(path); }

std::string FileHelper::GetPathWithoutExtension(const std::string& path) {
  // The cut is at the last dot: "ui/icon.big.png" gives "ui/icon.big".
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string FileHelper::AbsoluteToRelativePath(const std::string& root, const std::string& path) {
  const std::string converted = ReplaceAll(path, "\\", "/");
  const size_t found = root.empty() ? std::string::npos : converted.rfind(root);
  if (found == std::string::npos) return converted;
  std::string rest = converted.substr(found + root.size());
  if (rest.starts_with('/')) rest.erase(0, 1);
  return rest;
}

}  // namespace plumwick
