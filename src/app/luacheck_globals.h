#pragma once

#include <map>
#include <set>
#include <string>

namespace plumwick {

/// What a set of annotation files declares, as luacheck is told of globals: each table with its fields, which nest.
/// Read the host's annotations and then a project's own `---@meta` files, and `Config()` is a luacheck configuration
/// in which a misspelt global or member of the host's tables is a warning.
class DeclaredGlobals {
 public:
  /// Reads the tables (`Name = {`), their constants, their functions, the static fields of the class before each, and
  /// the globals that scripts set themselves (`Name = nil`).
  void Read(const std::string& annotations);

  /// A luacheck configuration in which the declared tables are read-only globals, whose fields may be set (the static
  /// fields) but not misspelt, and a field that holds an object may be followed further.
  std::string Config() const;

 private:
  std::set<std::string>& Table(const std::string& path) { return tables_[path]; }
  std::string FieldsOf(const std::string& path) const;

  std::map<std::string, std::set<std::string>> tables_;
  std::set<std::string> writable_;
};

}  // namespace plumwick
