/*
 * Shares decoded textures between holders and destroys those that are no longer held. GetTexture
 * finds or decodes a texture and counts a reference, RemoveTexture only lowers the count, and the
 * routine started by Init walks the entries and releases textures whose count is 0. Entries
 * outlive their textures, so a later request finds its old entry and fills it again.
 */
#include "content/textures/dynamic_asset_manager.h"

#include <fmt/format.h>

#include "content/loading/resources_manager.h"
#include "core/g.h"
#include "kiln/assets/resources.h"
#include "kiln/script/lua_environment.h"
#include "kiln/system/system_info.h"

namespace plumwick {

using namespace kiln;

namespace {

// Also the limit by which GetTexture tells a placeholder from a picture: a cached texture no wider
// than this is decoded again.
constexpr int kPlaceholderSide = 2;
// One megabyte is 1048576 bytes here, so 4194304 bytes are shown as 4.0MB.
constexpr float kBytesToMegabytes = 1.0f / (1 << 20);

// A type of its own, under which Service keeps the shared sprite.
struct TransparentSprite {
  std::shared_ptr<Sprite> sprite;
};

// "ui/icons/star" gives "star"; a path without a slash is returned whole.
std::string LastSegment(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* Word(bool value) { return value ? "True" : "False"; }

}  // namespace

// Destroys the texture for everyone who still points to it, so holders have to test IsAlive, as
// DynamicAsset does before it keeps its texture.
void DynamicAssetManager::TextureInfo::Release(bool force) {
  if (!texture || (_count > 0 && !force)) return;
  texture->Destroy();
  texture.reset();
}

// "ui/star" gives "ui/star_True" and "ui/star_False", two entries with separate textures and
// counts.
std::string DynamicAssetManager::KeyOf(const std::string& path, bool textureWritable) {
  return path + "_" + Word(textureWritable);
}

void DynamicAssetManager::Init() { StartRoutine(CheckReference()); }

std::shared_ptr<Texture> DynamicAssetManager::GetTexture(const std::string& path, bool textureWritable,
                                                         const std::string& name) {
  const std::string key = KeyOf(path, textureWritable);
  const auto cached = mCached.find(key);
  if (cached != mCached.end()) {
    TextureInfo& info = cached->second;
    if (info.texture && info.texture->IsAlive() && info.texture->Width() > kPlaceholderSide) {
      info.AddReference();
      return info.texture;
    }
  }
  try {
    // Works on a copy of the entry, so a load that throws leaves the cached count as it was. An
    // entry whose texture was swept with count 0 comes back with a new texture and count 1. It
    // also keeps the holder's name from the first request.
    TextureInfo entry = cached != mCached.end() ? cached->second : TextureInfo{0, nullptr, textureWritable, path, name};
    const auto bytes = ResourcesManager::Load<TextAsset>(path);
    if (!bytes) throw Error("there is no asset at {}", path);
    // A placeholder that is still alive is decoded into again, so those who hold it already get
    // the picture too.
    if (!entry.texture || !entry.texture->IsAlive()) {
      entry.texture = std::make_shared<Texture>(kPlaceholderSide, kPlaceholderSide);
      entry.texture->name = LastSegment(path);
      entry.texture->wrap = TextureWrap::kClamp;
    }
    entry.texture->Load(bytes->text, textureWritable);  // a picture that does not decode leaves the placeholder
    entry.AddReference();
    mCached[key] = entry;
    return entry.texture;
  } catch (const std::exception& failure) {
    Log::Write(LogType::kError, fmt::format("Load Faild:{}\n{}\n", path, failure.what()));
    // No reference was counted on this way out, so the caller has none to give back.
    return nullptr;
  }
}

// Destroys nothing, so a texture requested again before the sweep reaches it is reused without
// decoding.
void DynamicAssetManager::RemoveTexture(const std::string& path, bool textureWritable) {
  if (path.empty()) return;
  const std::string key = KeyOf(path, textureWritable);
  const auto cached = mCached.find(key);
  if (cached == mCached.end()) {
    LogWarning("not find: {}", key);
    return;
  }
  cached->second.SetCount(cached->second._count - 1);
}

const DynamicAssetManager::TextureInfo* DynamicAssetManager::Find(const std::string& path, bool textureWritable) const {
  const auto cached = mCached.find(KeyOf(path, textureWritable));
  return cached == mCached.end() ? nullptr : &cached->second;
}

Routine DynamicAssetManager::CheckReference() {
  // Checked at the top of each cycle: the routine starts inside the manager's creation, before it is enabled.
  while (IsEnabled() && Object().IsActiveInHierarchy()) {
    if (logDetails) LogInfo("{}", LogStatusInfo());
    co_await G::OneSecond;
    // The keys are copied because the loop below waits between entries, and GetTexture may add to
    // the map meanwhile. New entries get their turn in the next cycle.
    std::vector<std::string> keys;
    keys.reserve(mCached.size());
    for (const auto& [key, info] : mCached) keys.push_back(key);
    for (const std::string& key : keys) {
      Routine release = ReleaseLater(key);
      // Waiting for each release in turn spreads the work to one entry per frame: 100 entries take
      // about 100 frames, on top of the two one-second waits.
      co_await std::move(release);
    }
    co_await G::OneSecond;
    if (isAutoCallKilnReleaseEnabled) DisposeDynamicAsset();
  }
}

// The key is taken by value, so it lives in the routine across the wait.
Routine DynamicAssetManager::ReleaseLater(std::string key) {
  co_await NextFrame();
  // Looked up after the wait, so a reference taken during that frame still saves the texture.
  const auto cached = mCached.find(key);
  if (cached != mCached.end()) cached->second.Release();
}

void DynamicAssetManager::DisposeDynamicAsset() {
  Resources::ReleaseUnused();
  LuaEnvironment::CollectAllGarbage();
}

std::string DynamicAssetManager::LogStatusInfo() const {
  std::string lines;
  float total = 0;
  int count = 0;
  for (const auto& [key, info] : mCached) {
    // Entries whose texture has been released are left out of both the lines and the totals.
    if (!info.texture || !info.texture->IsAlive()) continue;
    const float megabytes = static_cast<float>(info.texture->MemorySize()) * kBytesToMegabytes;
    total += megabytes;
    ++count;
    // The placeholders are numbered, so the size is printed second although it is passed last.
    lines += fmt::format(
        "References: {0} <-- <color=green>{4:.1f}MB {1:<60}</color> writable: {2:<10}   GO: "
        "<color=green>{3}</color>\n",
        info._count, info.path, Word(info.writeable), info.gameObjectName, megabytes);
  }
  std::string report = fmt::format("Total Textures: {0}  <color=red>Memories: {1:.1f}MB/{2:.1f}MB</color>\n", count,
                                   total, static_cast<float>(Device::AllocatedBytes()) * kBytesToMegabytes) +
                       lines;
  // Applies to the whole report, holder names included.
  std::replace(report.begin(), report.end(), '\\', '/');
  return report;
}

std::shared_ptr<Sprite> DynamicAssetManager::transparentSprite() {
  std::shared_ptr<Sprite>& sprite = Service<TransparentSprite>().sprite;
  // Made again if its texture has been destroyed in the meantime.
  if (!sprite || !sprite->GetTexture()->IsAlive()) {
    auto texture = std::make_shared<Texture>(Pixels(kPlaceholderSide, kPlaceholderSide, {255, 255, 255, 0}));
    texture->name = "transparentSprite";
    sprite = std::make_shared<Sprite>(texture, Rect{0, 0, kPlaceholderSide, kPlaceholderSide}, Vector2(0),
                                      Sprite::kDefaultPixelsPerUnit);
    sprite->name = "transparentSprite";
  }
  return sprite;
}

void DynamicAssetManager::Describe(Class<DynamicAssetManager>& c) {
  using Self = DynamicAssetManager;
  DescribeSingleton(c)
      .Field("logDetails", &Self::logDetails)
      .Field("isAutoCallKilnReleaseEnabled", &Self::isAutoCallKilnReleaseEnabled)
      .Method("GetTexture", &Self::GetTexture)
      .Names({"path", "textureWritable", "name"})
      .Method("RemoveTexture", &Self::RemoveTexture)
      .Names({"path", "textureWritable"})
      .Method("DisposeDynamicAsset", &Self::DisposeDynamicAsset)
      .Method("LogStatusInfo", &Self::LogStatusInfo)
      .StaticProperty("transparentSprite", &Self::transparentSprite);
}

KILN_CLASS(DynamicAssetManager);

}  // namespace plumwick
