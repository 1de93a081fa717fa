/*
 * Turns a manifest's JSON into a table of bundles, each with its hash and dependencies, and
 * answers questions about it. The importer fills the table and then walks all its dependencies, so
 * a manifest with a ring is refused while it loads. DependenciesOf uses the same depth-first walk,
 * where the order in which bundles are finished is the order to load them in. Save writes the JSON
 * under the asset name that LoadFromFile asks for, so the two must stay in step.
 */
#include "kiln/assets/bundle_manifest.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "kiln/assets/asset_bundle.h"
#include "kiln/system/log.h"
#include "kiln/system/text.h"

namespace kiln {
namespace {

// Visit calls itself once per link, so this bounds the stack: a path of 256 bundles passes, and
// the next one throws.
constexpr size_t kLongestChain = 256;
constexpr char kExtension[] = ".bundles";

/// Goes depth first through what bundles need, so that `order` lists each after its own dependencies.
struct DependencyWalk {
  void Visit(const std::string& bundle) {
    if (finished.contains(bundle)) return;
    // The chain holds the bundles still being visited, so meeting one again closes a ring. With a
    // needing b and b needing a, the chain is {a, b} and the error reads "a -> b -> a".
    if (const auto start = std::ranges::find(chain, bundle); start != chain.end()) {
      throw Error("bundles depend on each other: {} -> {}", Join({start, chain.end()}, " -> "), bundle);
    }
    if (chain.size() == kLongestChain) throw Error("{} ends too long a chain of dependencies", bundle);

    chain.push_back(bundle);
    // A bundle that the manifest does not list, such as one of another pack, counts as having no
    // dependencies but still enters the order.
    if (const auto found = manifest.bundles.find(bundle); found != manifest.bundles.end()) {
      for (const std::string& dependency : found->second.dependencies) Visit(dependency);
    }
    chain.pop_back();
    finished.insert(bundle);
    // Added after its dependencies: if a needs b and c, and b needs c, the order becomes c, b, a.
    order.push_back(bundle);
  }

  const BundleManifest& manifest;
  std::vector<std::string> chain;
  std::set<std::string> finished;
  std::vector<std::string> order;
};

std::shared_ptr<Asset> ImportManifest(AssetFile& file) {
  const auto manifest = std::make_shared<BundleManifest>();
  FromJson(file.bytes, manifest->bundles);
  manifest->CheckForCycles();
  return manifest;
}

}  // namespace

std::shared_ptr<BundleManifest> BundleManifest::LoadFromFile(const Path& file) {
  const auto bundle = AssetBundle::LoadFromFile(file);
  if (!bundle) return nullptr;
  std::shared_ptr<Asset> manifest;
  try {
    manifest = bundle->Load(std::string(kAssetName) + kExtension);
    if (!manifest) throw Error("it is not a main manifest");
  } catch (const Error& failure) {
    LogError("Cannot load {}: {}", file.string(), failure.what());
  }
  bundle->Unload(false);
  // After a failure the pointer is still null, and so is the result. The cast relies on the
  // extension, whose importer makes a BundleManifest.
  return std::static_pointer_cast<BundleManifest>(manifest);
}

void BundleManifest::Save(const Path& file) const {
  Json json = Json::object();
  for (const auto& [bundle, entry] : bundles) json[bundle] = WriteJson(TypeOf<Entry>(), &entry);
  ZipWriter archive(file, ZipWriter::Method::kStore);
  archive.Add(std::string(kAssetName) + kExtension, json.dump());
  archive.Finish();
}

std::vector<std::string> BundleManifest::BundleNames() const {
  std::vector<std::string> names;
  for (const auto& [bundle, entry] : bundles) names.push_back(bundle);
  return names;
}

std::string BundleManifest::HashOf(const std::string& bundle) const {
  const auto found = bundles.find(bundle);
  return found == bundles.end() ? std::string() : found->second.hash;
}

std::vector<std::string> BundleManifest::DependenciesOf(const std::string& bundle) const {
  DependencyWalk walk{*this};
  walk.Visit(bundle);
  // The walk puts the bundle itself last. For an unknown bundle it is the sole entry, so the
  // result is empty.
  walk.order.pop_back();
  return walk.order;
}

void BundleManifest::CheckForCycles() const {
  // One walk serves all bundles, so what is finished for one is not walked again for the next.
  DependencyWalk walk{*this};
  for (const auto& [bundle, entry] : bundles) walk.Visit(bundle);
}

void BundleManifest::Entry::Describe(Class<Entry>& c) {
  c.Field("hash", &Entry::hash, kSaved).Field("dependencies", &Entry::dependencies, kSaved);
}

void BundleManifest::Describe(Class<BundleManifest>& c) {
  c.Method("BundleNames", &BundleManifest::BundleNames)
      .Method("HashOf", &BundleManifest::HashOf)
      .Names({"bundle"})
      .Method("DependenciesOf", &BundleManifest::DependenciesOf)
      .Names({"bundle"});
}

KILN_CLASS(BundleManifest);
KILN_CLASS_AS("BundleManifestEntry", BundleManifest::Entry);
KILN_IMPORTER(kExtension, ImportManifest);

}  // namespace kiln
