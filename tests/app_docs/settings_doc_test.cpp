#include <nlohmann/json.hpp>

#include "core/settings/setting_reader.h"
#include "kiln/reflect/json.h"
#include "kiln/system/text.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;
using namespace plumwick;
using namespace testing;

/// The rows of docs/settings.md's tables: a field's name, and its default as the JSON that the row gives.
std::map<std::string, std::string> DocumentedDefaults() {
  std::map<std::string, std::string> defaults;
  for (const std::string& line : Split(ReadFile(std::string(DOCS) + "/settings.md"), "\n")) {
    const std::vector<std::string> cells = Split(line, " | ");
    if (!line.starts_with("| `") || cells.size() < 3) continue;
    const std::string name(Trim(std::string_view(cells[0]).substr(1)));
    const std::string json(Trim(cells[1]));
    defaults[name.substr(1, name.size() - 2)] = json.substr(1, json.size() - 2);
  }
  return defaults;
}

class SettingsPage : public test::EngineTest {};

// Every field of the settings asset has a row, and each row's default is the one that a run without --settings has,
// read as --settings would read it (so an enumerator may be given by its name).
TEST_F(SettingsPage, DocumentsEveryFieldWithItsDefault) {
  std::map<std::string, std::string> documented = DocumentedDefaults();
  ASSERT_THAT(documented, Not(IsEmpty()));
  SettingAsset& settings = Settings();
  ClassOf<SettingAsset>().ForEachSaved([&](const Member& member) {
    const auto row = documented.find(member.name);
    if (row == documented.end()) return ADD_FAILURE() << member.name << " is not documented";
    const kiln::Value given = kiln::Value::Blank(*member.type);
    JsonReader().Read(ParseJson(row->second), *member.type, given.Data());
    EXPECT_EQ(WriteJson(*member.type, given.Data()), WriteJson(*member.type, member.AddressIn(&settings)))
        << member.name;
    documented.erase(row);
  });
  for (const auto& [name, json] : documented) ADD_FAILURE() << name << " is documented, but no setting";
}

}  // namespace
