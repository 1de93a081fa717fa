#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kiln/reflect/class.h"

namespace kiln {

class AssetSource;

/// Content that objects share: a text, a picture, a template. It lives for as long as somebody holds it.
///
/// Any described Asset with saved fields can be written as a ".asset" file: {"type": "Class", "field": ...}.
class Asset : public std::enable_shared_from_this<Asset> {
 public:
  using DescribedRoot = Asset;

  virtual ~Asset() = default;

  /// What it gives to someone who asks for a `wanted`: itself, or something it stands for, as a picture gives a sprite
  /// and a template its root. Nothing when it has no such thing. A null `wanted` asks for whatever is most natural.
  virtual Value As(const ClassInfo* wanted);

  /// Waits for what other threads still make of it, as a picture's pixels, and throws for a fault they found. Whoever
  /// does not ask meets such a fault in the log, when it is first used.
  virtual void Finish() {}

  /// The piece that "path#name" names, as one sprite of a sheet.
  virtual std::shared_ptr<Asset> Piece(std::string_view /*name*/) { return nullptr; }

  static void Describe(Class<Asset>& c);

  /// The file's name without its last extension.
  std::string name;

  /// Where its source keeps it, as written: in a pack, its project path. Empty for one made in code.
  std::string path;
};

/// How a load's paths end: a pack's asset is named with its file's ending, a built-in resource without.
enum class PathEnding { kEither, kWith, kWithout };

/// What a script's load answers: `found`, or nothing with a warning that names the calling script and line, the call
/// and the path it tried, so that a misspelt path shows in the log. A path that ends otherwise than the call's paths
/// do is said to, as it is the usual mix-up of the two kinds of load.
Value Reported(Value found, std::string_view call, std::string_view path, PathEnding ending = PathEnding::kEither);

/// How a loaded `T` is held: by Ref for the objects and components of a template, else by shared pointer.
template <class T>
using Loaded = std::conditional_t<std::is_base_of_v<Entity, T>, Ref<T>, std::shared_ptr<T>>;

/// Any file that has no importer, as it is.
class TextAsset : public Asset {
 public:
  explicit TextAsset(std::string content = {}) : text(std::move(content)) {}

  static void Describe(Class<TextAsset>& c);

  std::string text;
};

/// What an importer is given.
struct AssetFile {
  /// Reads the whole file as the saved fields of `target`, resolving references to other assets.
  void ReadFields(Instance target) const;

  /// The same from the file's sidecar, "<path>.meta", if it has one.
  void ReadOptions(Instance target) const;

  template <class T>
  void ReadOptions(T& options) const {
    ReadOptions(Instance{&ClassOf<T>(), &options});
  }

  std::string path;
  std::string bytes;
  AssetSource& source;
};

/// Throws for a file that it cannot use; the file's name is added to the message. It must work without a display, as
/// the pack tool imports everything to check it: leave uploads for first use.
using Importer = std::shared_ptr<Asset> (*)(AssetFile& file);

namespace detail {

bool RegisterImporter(std::string_view extension, Importer importer);
std::shared_ptr<Asset> Import(AssetFile& file);

}  // namespace detail
}  // namespace kiln

/// Makes `importer` the reader of files that end in `extension` (".png").
#define KILN_IMPORTER(extension, importer) KILN_AT_START ::kiln::detail::RegisterImporter(extension, importer)
