#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/packs/resources_manifest.h"
#include "kiln/assets/bundle_manifest.h"
#include "kiln/assets/checksum.h"
#include "kiln/assets/lzma_file.h"
#include "kiln/reflect/json.h"
#include "support/engine_test.h"
#include "support/http_server.h"

namespace test {

/// An engine and a server that misbehaves on demand.
class DownloadsTest : public EngineTest {
 protected:
  /// Bytes that differ from place to place, so that a piece in the wrong place shows.
  static std::string Bytes(size_t count, unsigned seed = 1) {
    std::string bytes(count, '\0');
    unsigned state = seed;
    for (char& byte : bytes) {
      state = state * 1'103'515'245u + 12'345u;
      byte = static_cast<char>(state >> 24);
    }
    return bytes;
  }

  struct Bundle {
    std::string name;
    std::string bytes;
    bool isPacked = false;
  };

  /// Lays a pack out in `dir` as the pack tool does: the bundles, packed ones also as ".7z", the main manifest
  /// "AssetBundle" and "ResourcesManifest.cfg".
  static void WritePack(const kiln::Path& dir, const std::vector<Bundle>& bundles, uint32_t version = 1) {
    plumwick::ResourcesManifestRawData raw{.Version = version};
    kiln::BundleManifest main;
    for (const Bundle& bundle : bundles) {
      const kiln::Path file = dir / bundle.name;
      kiln::ReplaceFile(file, bundle.bytes);
      int64_t packedSize = 0;
      if (bundle.isPacked) {
        kiln::PackLzmaFile(file, file.string() + ".7z");
        packedSize = static_cast<int64_t>(std::filesystem::file_size(file.string() + ".7z"));
      }
      raw.AssetBundles[bundle.name] = {.AssetBundleName = bundle.name,
                                       .Size = static_cast<int64_t>(bundle.bytes.size()),
                                       .CompressSize = packedSize,
                                       .IsCompress = bundle.isPacked,
                                       .Crc = kiln::Crc32(bundle.bytes)};
      main.bundles[bundle.name] = {.hash = kiln::Hash128(bundle.bytes)};
    }
    kiln::ReplaceFile(dir / "ResourcesManifest.cfg", kiln::ToJson(raw));
    main.Save(dir / "AssetBundle");
  }

  /// Every file below `dir` by its path from there, with a hash of its bytes; packed bundles are left out.
  static std::map<std::string, std::string> Tree(const kiln::Path& dir) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(dir)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".7z") continue;
      files[std::filesystem::relative(entry.path(), dir).string()] = kiln::Hash128(kiln::ReadFile(entry.path()));
    }
    return files;
  }

  HttpServer server;
};

}  // namespace test
