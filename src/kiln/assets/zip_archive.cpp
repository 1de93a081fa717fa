/*
 * Reads and writes zip archives through libzip. A reader opens a path or bytes that it owns, lists
 * the names once, and from then on addresses entries by their index in that list. A writer only
 * gathers entries until Finish, which builds a draft beside the target and then promotes it.
 */
#include "kiln/assets/zip_archive.h"

#include <zip.h>

#include <algorithm>

#include "kiln/system/error.h"

namespace kiln {
namespace {

constexpr uint32_t kBestDeflate = 9;
// In octal, a regular file (0100000) with permissions 0644. Write shifts it into the upper 16 bits
// of the attributes, where IsLink looks for a mode.
constexpr uint32_t kPlainFileMode = 0100644;

/// The end record alone. The library would delete an archive without entries in place of writing it.
constexpr char kEmptyArchive[22] = "PK\5\6";

// Asking for the text can allocate a string inside the error, so the destructor must run, and a
// copy would free that string twice.
struct ZipError : zip_error_t {
  explicit ZipError(int code = ZIP_ER_OK) { zip_error_init_with_code(this, code); }
  ZipError(const ZipError&) = delete;
  ~ZipError() { zip_error_fini(this); }
};

zip* Open(const Path& file, int flags) {
  int code = ZIP_ER_OK;
  zip* archive = zip_open(file.c_str(), flags, &code);
  if (archive) return archive;
  ZipError error(code);
  throw Error("cannot open {}: {}", file.string(), zip_error_strerror(&error));
}

// Hours sit above bit 11, minutes above bit 5, and seconds are halved to fit five bits: 13:45:30
// gives 26624 + 1440 + 15 = 28079.
uint16_t DosTime(const DateTime& time) { return time.hour << 11 | time.minute << 5 | time.second / 2; }
// Seven bits hold the years since 1980, so other years are clamped to 1980 or 2107. 1 January 1980
// gives 0 + 32 + 1 = 33.
uint16_t DosDate(const DateTime& time) {
  return std::clamp(time.year - 1980, 0, 127) << 9 | time.month << 5 | time.day;
}

}  // namespace

void detail::ZipDiscarder::operator()(zip* archive) const { zip_discard(archive); }

ZipReader::ZipReader(const Path& file) : label_(file), archive_(Open(file, ZIP_RDONLY)) { ListNames(); }

// libzip reads the bytes in place. Behind a pointer they keep their address when the reader is
// moved, and as bytes_ is declared before archive_, they outlive the archive.
ZipReader::ZipReader(std::string label, std::string bytes)
    : label_(std::move(label)), bytes_(std::make_unique<std::string>(std::move(bytes))) {
  if (bytes_->empty()) throw Error("cannot open {}: it is empty", label_);
  ZipError error;
  zip_source_t* source = zip_source_buffer_create(bytes_->data(), bytes_->size(), 0, &error);
  if (source) archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive_) {
    // Only a successful open takes over the source, so after a failure it is still ours to free.
    zip_source_free(source);
    throw Error("cannot open {}: {}", label_, zip_error_strerror(&error));
  }
  ListNames();
}

void ZipReader::ListNames() {
  for (int64_t i = 0, count = zip_get_num_entries(archive_.get(), 0); i < count; ++i) {
    const char* name = zip_get_name(archive_.get(), i, ZIP_FL_ENC_GUESS);
    // Skipping a nameless entry would shift the later ones, and an index into names_ must stay
    // libzip's index.
    if (!name) throw Error("cannot open {}: {}", label_, zip_strerror(archive_.get()));
    names_.emplace_back(name);
  }
}

bool ZipReader::IsLink(size_t index) const {
  constexpr uint32_t kTypeMask = 0170000;
  constexpr uint32_t kLinkType = 0120000;
  uint8_t system = 0;
  uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive_.get(), index, 0, &system, &attributes) != 0) {
    throw Error("cannot read {} in {}: {}", names_.at(index), label_, zip_strerror(archive_.get()));
  }
  // The upper half is a Unix mode only if the entry was made on Unix; elsewhere the same bits may
  // mean something else.
  return system == ZIP_OPSYS_UNIX && (attributes >> 16 & kTypeMask) == kLinkType;
}

void ZipReader::Read(size_t index, const ByteSink& take) const {
  const auto fault = [&](const char* why) { return Error("cannot read {} in {}: {}", names_.at(index), label_, why); };
  zip_stat_t stated;
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(zip_fopen_index(archive_.get(), index, 0), zip_fclose);
  if (!entry || zip_stat_index(archive_.get(), index, 0, &stated) != 0) throw fault(zip_strerror(archive_.get()));

  char buffer[64 * 1024];
  uint64_t total = 0;
  while (const int64_t count = zip_fread(entry.get(), buffer, sizeof buffer)) {
    // A negative count is true as a loop condition, so a failed read, a wrong CRC included, lands
    // here instead of ending the loop like a 0.
    if (count < 0) throw fault(zip_file_strerror(entry.get()));
    total += count;
    // Checked before the piece is handed on, so `take` never gets more than the stated size,
    // however far the data would expand.
    if (total > stated.size) throw fault("it is longer than it says");
    take({buffer, static_cast<size_t>(count)});
  }
}

std::string ZipReader::Read(const std::string& name) const {
  const int64_t index = zip_name_locate(archive_.get(), name.c_str(), 0);
  if (index < 0) throw Error("there is no {} in {}", name, label_);
  std::string content;
  Read(index, [&](std::string_view piece) { content += piece; });
  return content;
}

ZipWriter::ZipWriter(Path file, Method method, const DateTime& stamp)
    : file_(std::move(file)), method_(method), stamp_(stamp) {}

void ZipWriter::Add(std::string name, std::string bytes) { entries_.push_back({std::move(name), std::move(bytes)}); }
void ZipWriter::AddFile(std::string name, Path source) { entries_.push_back({std::move(name), {}, std::move(source)}); }

void ZipWriter::Finish() const {
  if (entries_.empty()) return ReplaceFile(file_, {kEmptyArchive, sizeof kEmptyArchive});
  const Path draft = Path(file_) += ".draft~";
  std::error_code ignored;
  try {
    // A bare file name has an empty parent, which is no reason to fail. If a folder really cannot
    // be made, Write fails instead.
    std::filesystem::create_directories(file_.parent_path(), ignored);
    Write(draft);
    PromoteFile(draft, file_);
  } catch (const std::exception& failure) {
    std::filesystem::remove(draft, ignored);
    throw Error("cannot write {}: {}", file_.string(), failure.what());
  }
}

void ZipWriter::Write(const Path& draft) const {
  std::unique_ptr<zip, detail::ZipDiscarder> owner(Open(draft, ZIP_CREATE | ZIP_TRUNCATE));
  zip* archive = owner.get();
  const bool isStored = method_ == Method::kStore;
  for (const Entry& entry : entries_) {
    // The source only refers to the file or to the bytes in entries_; they are read by zip_close,
    // so entries_ must stay untouched until then.
    zip_source_t* source = entry.source ? zip_source_file(archive, entry.source->c_str(), 0, -1)
                                        : zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    const int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
    if (index < 0) {
      zip_source_free(source);
      throw Error("{}: {}", entry.name, zip_strerror(archive));
    }
    zip_set_file_compression(archive, index, isStored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, isStored ? 0 : kBestDeflate);
    // Without a fixed time libzip would store one of its own, and equal calls would give different
    // bytes.
    zip_file_set_dostime(archive, index, DosTime(stamp_), DosDate(stamp_), 0);
    zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, kPlainFileMode << 16);
  }
  if (zip_close(archive) != 0) throw Error(zip_strerror(archive));
  // A successful close has freed the archive already. After a failed one `owner` still holds it
  // and discards it.
  static_cast<void>(owner.release());
}

}  // namespace kiln
