/*
 * Turns Lua annotation text into a luacheck configuration. Read matches one line at a time and
 * adds to two shared collections: field names keyed by dotted table path, and names that are
 * assigned nil. Config prints both, with FieldsOf nesting inner tables by looking up longer paths.
 * Read only adds, so several texts can be read before Config is called.
 */
#include "app/luacheck_globals.h"

#include <regex>
#include <vector>

#include "kiln/system/text.h"

namespace plumwick {

void DeclaredGlobals::Read(const std::string& annotations) {
  static const std::regex kTable(R"(^([A-Za-z_][\w.]*) = (\{|nil))");
  static const std::regex kStaticField(R"(^---@field (\w+) .*Static: read it)");
  static const std::regex kFunction(R"(^function ([\w.]+)[.:](\w+)\()");
  static const std::regex kConstant(R"(^  (\w+) = )");
  // These fields come before their table in the text, so they wait here until a table line names
  // their owner.
  std::vector<std::string> staticFields;
  std::string openTable;
  for (const std::string& line : kiln::Split(annotations, "\n")) {
    std::smatch match;
    if (line.starts_with("---@class")) staticFields.clear();
    if (std::regex_search(line, match, kStaticField)) {
      staticFields.push_back(match[1]);
    } else if (std::regex_search(line, match, kTable)) {
      const std::string path = match[1];
      if (match[2] == "nil") {
        writable_.insert(path);
        continue;
      }
      Table(path).insert(staticFields.begin(), staticFields.end());
      for (size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1)) {
        Table(path.substr(0, path.rfind('.'))).insert(path.substr(path.rfind('.') + 1));
      }
      staticFields.clear();
      // A table closed on its own line has no constants to follow; otherwise the indented lines
      // belong to it until a lone closing brace.
      openTable = line.ends_with("{}") ? "" : path;
    } else if (std::regex_search(line, match, kFunction)) {
      Table(match[1]).insert(match[2]);
    } else if (!openTable.empty() && std::regex_search(line, match, kConstant)) {
      Table(openTable).insert(match[1]);
    } else if (line == "}") {
      openTable.clear();
    }
  }
}

std::string DeclaredGlobals::Config() const {
  std::string config = "std = 'lua54'\nunused_args = false\nself = false\nmax_line_length = false\nread_globals = {\n";
  for (const auto& [path, fields] : tables_) {
    if (path.find('.') == std::string::npos && !writable_.contains(path)) {
      config += fmt::format("  {} = {{fields = {{{}}}}},\n", path, FieldsOf(path));
    }
  }
  config += "}\nglobals = {\n";
  for (const std::string& name : writable_) {
    config += tables_.contains(name) ? fmt::format("  {} = {{fields = {{{}}}}},\n", name, FieldsOf(name))
                                     : fmt::format("  {} = {{other_fields = true}},\n", name);
  }
  return config + "}\n";
}

// The path must be a key of tables_, or at() throws. If A holds B and A.B holds x, B is printed
// with x nested in it, while x, which has no table, accepts further fields.
std::string DeclaredGlobals::FieldsOf(const std::string& path) const {
  std::vector<std::string> fields;
  for (const std::string& field : tables_.at(path)) {
    const std::string inner = path + "." + field;
    fields.push_back(tables_.contains(inner)
                         ? fmt::format("{} = {{read_only = false, fields = {{{}}}}}", field, FieldsOf(inner))
                         : fmt::format("{} = {{read_only = false, other_fields = true}}", field));
  }
  return kiln::Join(fields, ", ");
}

}  // namespace plumwick
