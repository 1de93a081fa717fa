/*
 * Turns a file's bytes into an Asset and words the warning for a load that finds nothing.
 * detail::Import picks an importer by the file's ending from one shared table, falls back to
 * TextAsset, then fills in a missing name and path. References met while fields are read go back
 * to the file's AssetSource, so one import can start others.
 */
#include "kiln/assets/asset.h"

#include <nlohmann/json.hpp>

#include "kiln/assets/asset_source.h"
#include "kiln/reflect/json.h"
#include "kiln/script/lua_environment.h"
#include "kiln/system/log.h"
#include "kiln/system/text.h"

namespace kiln {
namespace {

// Built on first use, so an importer can register before this file's own globals are initialised.
std::map<std::string, Importer>& Importers() {
  static std::map<std::string, Importer> importers;
  return importers;
}

// The reader keeps a reference to `source` and must not outlive it.
JsonReader ReaderFor(AssetSource& source) {
  return JsonReader([&source](const Json& reference, const Type& wanted) { return source.Follow(reference, wanted); });
}

std::shared_ptr<Asset> ImportData(AssetFile& file) {
  const Json json = ParseJson(file.bytes);
  const Json typeName = json.is_object() ? json.value("type", Json()) : Json();
  const ClassInfo* type = typeName.is_string() ? FindClass(typeName.get<std::string>()) : nullptr;
  if (!type || !type->createShared || !type->IsA(ClassOf<Asset>())) {
    throw Error("the \"type\" {} is not a kind of asset", typeName.dump());
  }
  const std::shared_ptr<void> object = type->createShared();
  const Instance instance{type, object.get()};
  ReaderFor(file.source).ReadMembers(json, instance, {"type"});
  // Shares ownership of the whole object while pointing at its Asset part, which As finds because
  // a void pointer carries no type to cast from.
  return {object, static_cast<Asset*>(instance.As(ClassOf<Asset>()))};
}

}  // namespace

Value Asset::As(const ClassInfo* wanted) {
  const bool fits = !wanted || Instance{&ClassOf<Asset>(), this}.MostDerived().type->IsA(*wanted);
  return fits ? Value(shared_from_this()) : Value();
}

void AssetFile::ReadFields(Instance target) const { ReaderFor(source).ReadMembers(ParseJson(bytes), target); }

void AssetFile::ReadOptions(Instance target) const {
  const std::string sidecar = path + ".meta";
  if (source.Contains(sidecar)) AssetFile{sidecar, source.Read(sidecar), source}.ReadFields(target);
}

// The first importer of an extension stays; a second one is dropped and answers false. Lookups are
// in lower case, so an extension has to be registered that way, with its dot.
bool detail::RegisterImporter(std::string_view extension, Importer importer) {
  return Importers().emplace(extension, importer).second;
}

std::shared_ptr<Asset> detail::Import(AssetFile& file) {
  const Path path = file.path;
  const auto importer = Importers().find(ToLower(path.extension().string()));
  const std::shared_ptr<Asset> asset =
      importer != Importers().end() ? importer->second(file) : std::make_shared<TextAsset>(std::move(file.bytes));
  // Only gaps are filled, so a name that the importer set wins. "Art/Hero.PNG" goes to the ".png"
  // importer and is otherwise named "Hero".
  if (asset->name.empty()) asset->name = path.stem();
  if (asset->path.empty()) asset->path = file.path;
  return asset;
}

Value Reported(Value found, std::string_view call, std::string_view path, PathEnding ending) {
  if (found.HasValue()) return found;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
  const std::string_view file = path.substr(path.rfind('/') + 1);
  const bool hasEnding = file.find('.') != std::string_view::npos;
  std::string_view mixUp;
  if (ending == PathEnding::kWith && !hasEnding) mixUp = " (an asset of the packs is named with its ending)";
  if (ending == PathEnding::kWithout && hasEnding) mixUp = " (a built-in resource is named without its ending)";
  LogWarning("{}{} found nothing at {}{}", LuaEnvironment::CallerLocation(), call, path, mixUp);
  return found;
}

void Asset::Describe(Class<Asset>& c) { c.Field("name", &Asset::name); }

void TextAsset::Describe(Class<TextAsset>& c) {
  c.Constructor<std::string>().Names({"content"}).Field("text", &TextAsset::text);
}

KILN_CLASS(Asset);
KILN_CLASS(TextAsset);
KILN_IMPORTER(".asset", ImportData);

}  // namespace kiln
