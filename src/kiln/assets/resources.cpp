/*
 * Finds built-in assets by name in one shared FolderSource and offers the same lookup to scripts.
 * The script versions pass their result through Reported with the full project path, while C++
 * callers get the bare Value. ReleaseUnused reaches beyond the built-in folder to each mounted
 * source.
 */
#include "kiln/assets/resources.h"

#include "kiln/assets/asset_source.h"
#include "kiln/assets/retired_templates.h"
#include "kiln/object/engine.h"

namespace kiln {
namespace {

// The folders are read from the engine's options when this is constructed, so a later change to
// them does not reach the source.
struct BuiltIn {
  std::shared_ptr<AssetSource> source =
      std::make_shared<FolderSource>(Service<EngineOptions>().resourceFolders, std::string(Resources::kPrefix));
};

void Describe(Namespace& c) {
  c.Summary("The host's built-in resources: Load(name, type) by the path below Assets/Resources/, without its ending");
  c.Static("Load",
           [](std::string_view name) {
             return Reported(Resources::Load(name, nullptr), "Resources.Load",
                             fmt::format("{}{}", Resources::kPrefix, name), PathEnding::kWithout);
           })
      .Names({"name"})
      .Static("Load",
              [](std::string_view name, const ClassInfo* wanted) {
                return Reported(Resources::Load(name, wanted), "Resources.Load",
                                fmt::format("{}{}", Resources::kPrefix, name), PathEnding::kWithout);
              })
      .Names({"name", "wanted"})
      .GivesTheClassAsked()
      .Static("ReleaseUnused", &Resources::ReleaseUnused);
}

}  // namespace

const std::shared_ptr<AssetSource>& Resources::Source() { return Service<BuiltIn>().source; }

Value Resources::Load(std::string_view name, const ClassInfo* wanted) {
  // Several files may share a stem, such as Icon.png and Icon.prefab. The first that gives the
  // wanted kind wins, and one that fails to import is passed over.
  for (const std::string& path : Source()->PathsWithStem(std::string(kPrefix).append(name))) {
    if (Value asset = Source()->TryLoad(path, wanted); asset.HasValue()) return asset;
  }
  return {};
}

void Resources::ReleaseUnused() {
  // Goes first, because a dropped template destroys its objects, and assets that they alone held
  // can then be freed by the loop below.
  SweepRetiredTemplates();
  for (const auto& source : MountedSources()) source->ReleaseUnused();
}

KILN_NAMESPACE(Resources, Describe);

}  // namespace kiln
