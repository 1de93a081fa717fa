/*
 * Finds pictures that the Android image cache has left on disk and decodes them into textures.
 * GetPicassoTexture builds the file name from GetPicassoKey, and both share one State service with
 * the known keys and the next texture name.
 */
#include "promotion/entries/native_cached_file.h"

#include <map>

#include "core/crypto/crypt_utils.h"
#include "kiln/reflect/class.h"
#include "kiln/system/application.h"
#include "kiln/system/files.h"
#include "kiln/system/log.h"
#include "kiln/system/text.h"

namespace plumwick::NativeCachedFile {
namespace {

struct State {
  std::map<std::string, std::string> mCachedKey;
  int64_t nextName = 1;
};

}  // namespace

std::string PICASSO_ROOT() { return kiln::Application::TemporaryCachePath() + "/cache/picasso-cache/"; }

// Keys are kept as long as the service, one for each distinct URL.
std::string GetPicassoKey(const std::string& url) {
  std::map<std::string, std::string>& keys = kiln::Service<State>().mCachedKey;
  const auto known = keys.find(url);
  if (known != keys.end()) return known->second;
  return keys[url] = kiln::ToLower(CryptUtils::Md5(url));
}

std::shared_ptr<kiln::Texture> GetPicassoTexture(const std::string& url) {
  if (url.empty()) return nullptr;
  const std::string file = PICASSO_ROOT() + GetPicassoKey(url) + ".1";
  // A missing file is an ordinary miss, logged as information; one that is there but does not
  // decode is logged as an error. The caller gets null either way.
  const std::optional<std::string> bytes = kiln::TryReadFile(file);
  if (!bytes) {
    kiln::LogInfo("File not in picasso cache: {}", url);
    return nullptr;
  }
  try {
    std::shared_ptr<kiln::Texture> texture = kiln::Texture::Decode(*bytes);
    // A running number keeps the name from being empty; IconScript, for one, passes over pictures
    // without a name.
    texture->name = std::to_string(kiln::Service<State>().nextName++);
    return texture;
  } catch (const std::exception& failure) {
    kiln::LogError("{}: {}", url, failure.what());
    return nullptr;
  }
}

namespace {

KILN_NAMESPACE(NativeCachedFile, [](kiln::Namespace& c) {
  c.StaticProperty("PICASSO_ROOT", &PICASSO_ROOT)
      .Static("GetPicassoKey", &GetPicassoKey)
      .Names({"url"})
      .Static("GetPicassoTexture", &GetPicassoTexture)
      .Names({"url"});
});

}  // namespace
}  // namespace plumwick::NativeCachedFile
