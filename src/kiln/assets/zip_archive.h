#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kiln/system/calendar.h"
#include "kiln/system/files.h"

struct zip;

// Every failure throws an Error that names the archive. Any thread may use an archive, one at a time.
namespace kiln {
namespace detail {

struct ZipDiscarder {
  void operator()(zip* archive) const;
};

}  // namespace detail

class ZipReader {
 public:
  /// Keeps the file open, so it may be replaced or deleted meanwhile.
  explicit ZipReader(const Path& file);

  /// An archive in memory; `label` names it in errors.
  ZipReader(std::string label, std::string bytes);

  /// In the archive's order; a folder's ends in "/". They come from outside: join them with JoinInside.
  const std::vector<std::string>& Names() const { return names_; }

  /// Whether the entry at that place in Names was stored as a symbolic link.
  bool IsLink(size_t index) const;

  /// Streams the entry at that place in Names. Its CRC is known to be right only once this has returned.
  void Read(size_t index, const ByteSink& take) const;

  std::string Read(const std::string& name) const;

 private:
  void ListNames();

  std::string label_;
  std::unique_ptr<std::string> bytes_;
  std::unique_ptr<zip, detail::ZipDiscarder> archive_;
  std::vector<std::string> names_;
};

/// Nothing is written before Finish, which replaces the file whole. The same calls give the same bytes.
class ZipWriter {
 public:
  enum class Method { kStore, kDeflate };

  /// Every entry is dated `stamp`.
  ZipWriter(Path file, Method method, const DateTime& stamp = {1980, 1, 1});

  void Add(std::string name, std::string bytes);

  /// `source` is read by Finish.
  void AddFile(std::string name, Path source);

  void Finish() const;

 private:
  struct Entry {
    std::string name;
    std::string bytes;
    std::optional<Path> source;
  };

  void Write(const Path& draft) const;

  Path file_;
  Method method_;
  DateTime stamp_;
  std::vector<Entry> entries_;
};

}  // namespace kiln
