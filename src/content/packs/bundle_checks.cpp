/*
 * Checks installed bundle files against a manifest and keeps what it found in one JSON record per
 * pack. A file's size and time of last change, taken by StateOf, tell whether its stored CRC still
 * holds. The constructor reads the record, and IsRight, Remember and RememberHotFix change it in
 * memory. RememberHotFix also saves it, while after the other two the caller has to call Save.
 */
#include "content/packs/bundle_checks.h"

#include "content/packs/common.h"
#include "content/packs/record_json.h"
#include "kiln/assets/checksum.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;

namespace {

constexpr char kFolder[] = ".checked";

// A file that is missing or cannot be queried gives nothing and throws nothing. Crc stays 0 and
// HotFix false until a caller sets them.
std::optional<BundleCheckRecord::File> StateOf(const Path& file) {
  std::error_code failure;
  const auto size = fs::file_size(file, failure);
  if (failure) return std::nullopt;
  const auto time = fs::last_write_time(file, failure);
  if (failure) return std::nullopt;
  return BundleCheckRecord::File{.Size = static_cast<int64_t>(size), .Time = time.time_since_epoch().count()};
}

}  // namespace

BundleChecks::BundleChecks(const std::string& pack) : file_(Path(Common::PATH()) / kFolder / (pack + ".json")) {
  // A record that cannot be read is only a cost: every file is read again.
  if (fs::exists(file_)) RecordJsonReader<BundleCheckRecord>::ReadFromFile(record_, file_.string());
}

bool BundleChecks::IsRight(const Path& file, const ResourcesManifestRawData::AssetBundle& record) {
  const std::optional<BundleCheckRecord::File> state = StateOf(file);
  if (!state) {
    LogWarning("the bundle {} is missing", file.string());
    return false;
  }
  // This comes before the manifest tests because a hot-fixed bundle may have another size and CRC
  // than the manifest gives.
  if (IsAsHotFixed(record, *state)) return true;
  if (state->Size != record.Size) {
    LogWarning("the bundle {} has {} bytes, not the {} of its manifest", file.string(), state->Size, record.Size);
    return false;
  }
  // With a manifest CRC of 0 the size alone decides, and the file is not read.
  if (record.Crc == 0) return true;
  BundleCheckRecord::File& known = record_.Files[record.AssetBundleName];
  if (known.Size != state->Size || known.Time != state->Time) {
    // Replacing the whole entry also clears HotFix, so a file that changed since its hot fix is
    // judged by the manifest from now on.
    known = *state;
    known.Crc = Crc32OfFile(file);
  }
  if (known.Crc != record.Crc) {
    LogWarning("the bundle {} has the CRC {}, not the {} of its manifest", file.string(), known.Crc, record.Crc);
    return false;
  }
  return true;
}

void BundleChecks::Remember(const Path& file, const ResourcesManifestRawData::AssetBundle& record) {
  if (std::optional<BundleCheckRecord::File> state = StateOf(file)) {
    // The CRC is taken from the manifest without reading the file, so the contents must have been
    // verified before this call.
    state->Crc = record.Crc;
    record_.Files[record.AssetBundleName] = *state;
  }
}

void BundleChecks::RememberHotFix(const std::vector<std::string>& placed) {
  std::map<std::string, BundleChecks> packs;
  for (const std::string& name : placed) {
    const Path path(name);
    if (std::distance(path.begin(), path.end()) < 2) continue;  // a file beside the packs, of none of them
    const std::string pack = path.begin()->string();
    const Path file = Path(Common::PATH()) / path;
    std::optional<BundleCheckRecord::File> state = StateOf(file);
    if (!state) continue;
    state->Crc = Crc32OfFile(file);
    state->HotFix = true;
    // For "chess/ui/a.bundle" the pack is "chess" and the key "ui/a.bundle". The first file of a
    // pack loads its stored record, so the entries of its other bundles are kept when it is saved.
    packs.try_emplace(pack, pack).first->second.record_.Files[path.lexically_relative(pack).generic_string()] = *state;
  }
  for (const auto& [pack, checks] : packs) checks.Save();
}

bool BundleChecks::IsAsHotFixed(const ResourcesManifestRawData::AssetBundle& record,
                                const BundleCheckRecord::File& state) const {
  const auto known = record_.Files.find(record.AssetBundleName);
  return known != record_.Files.end() && known->second.HotFix && known->second.Size == state.Size &&
         known->second.Time == state.Time;
}

void BundleChecks::Save() const { RecordJsonWriter<BundleCheckRecord>::WriteToFile(record_, file_.string()); }

bool BundleChecks::HasItsSize(const Path& file, const ResourcesManifestRawData::AssetBundle& record) const {
  const std::optional<BundleCheckRecord::File> state = StateOf(file);
  return state && (state->Size == record.Size || IsAsHotFixed(record, *state));
}

void BundleCheckRecord::File::Describe(Class<File>& c) {
  // Without the saved HotFix mark, the next run would hold a hot-fixed bundle to its manifest
  // again.
  c.Field("Size", &File::Size, kSaved)
      .Field("Time", &File::Time, kSaved)
      .Field("Crc", &File::Crc, kSaved)
      .Field("HotFix", &File::HotFix, kSaved);
}

void BundleCheckRecord::Describe(Class<BundleCheckRecord>& c) { c.Field("Files", &BundleCheckRecord::Files, kSaved); }

KILN_CLASS_AS("BundleCheckFile", BundleCheckRecord::File);
KILN_CLASS(BundleCheckRecord);

}  // namespace plumwick
