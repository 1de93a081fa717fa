#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <regex>
#include <set>

#include "app/lua_annotations.h"
#include "app/luacheck_globals.h"
#include "kiln/system/files.h"
#include "kiln/system/text.h"
#include "support/child_process.h"
#include "support/engine_test.h"
#include "support/temp_folder.h"

namespace {

using namespace testing;
using plumwick::DeclaredGlobals;
namespace fs = std::filesystem;

/// luacheck over the files, with the globals that the annotations declare; its report, one warning a line.
std::string Luacheck(const DeclaredGlobals& globals, const std::vector<fs::path>& files) {
  const test::TempFolder folder;
  const fs::path config = folder.Write("luacheckrc.lua", globals.Config());
  const fs::path report = folder / "report.txt";
  std::vector<std::string> words = {"luacheck", "--no-color", "--formatter",  "plain",
                                    "--codes",  "--config",   config.string()};
  for (const fs::path& file : files) words.push_back(file.string());
  const pid_t child = test::StartChild(words, [&] {
    const int out = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  });
  EXPECT_GT(child, 0) << "luacheck is not installed";
  int status = 0;
  waitpid(child, &status, 0);
  return kiln::TryReadFile(report).value_or("");
}

std::vector<fs::path> ScriptsBelow(const fs::path& folder) {
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().string().ends_with(".lua.txt")) scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

/// The host's annotations and the sample's own declarations.
DeclaredGlobals SampleGlobals() {
  DeclaredGlobals globals;
  globals.Read(plumwick::LuaAnnotations());
  globals.Read(kiln::ReadFile(std::string(SAMPLE) + "/declarations.lua"));
  return globals;
}

class Luachecked : public test::EngineTest {};

// Every script of the sample is what the annotations say a script may call: luacheck, told only what they declare,
// finds nothing to warn of.
TEST_F(Luachecked, TheSamplesScriptsUseOnlyWhatTheAnnotationsDeclare) {
  const std::vector<fs::path> scripts = ScriptsBelow(std::string(SAMPLE) + "/Assets");
  ASSERT_GT(scripts.size(), 10u);
  const std::string report = Luacheck(SampleGlobals(), scripts);
  EXPECT_THAT(kiln::Trim(report), IsEmpty()) << report;
}

// Every injection that the sample's scenes and templates give a script is declared for it.
TEST_F(Luachecked, TheSamplesDeclarationsNameEveryInjectionOfItsScenes) {
  const std::string declarations = kiln::ReadFile(std::string(SAMPLE) + "/declarations.lua");
  std::set<std::string> undeclared;
  static const std::regex kInjection(R"re(\{\s*"name":\s*"(\w+)",\s*"valueType")re");
  for (const auto& entry : fs::recursive_directory_iterator(std::string(SAMPLE) + "/Assets")) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".scene" && extension != ".prefab") continue;
    const std::string text = kiln::ReadFile(entry.path());
    for (auto found = std::sregex_iterator(text.begin(), text.end(), kInjection); found != std::sregex_iterator();
         ++found) {
      const std::string name = (*found)[1];
      if (!std::regex_search(declarations, std::regex("---@type Injection[^\n]*\n" + name + " = nil\n"))) {
        undeclared.insert(name);
      }
    }
  }
  EXPECT_THAT(undeclared, IsEmpty());
}

// The guide's example scripts pass as written, and the misspellings that the guide shows among an author's mistakes
// are each caught before the game is packed: a misspelt member of a host's table and a misspelt global.
TEST_F(Luachecked, CatchesTheMisspellingsOfTheGuide) {
  const std::string guide = kiln::ReadFile(std::string(DOCS) + "/authoring.md");
  static const std::regex kScript("`(hello/[^`\n]+\\.lua\\.txt)`:\n\n```lua\n([^`]*)```");
  std::vector<fs::path> scripts;
  for (auto file = std::sregex_iterator(guide.begin(), guide.end(), kScript); file != std::sregex_iterator(); ++file) {
    scripts.push_back(folder.Write((*file)[1].str(), (*file)[2].str()));
  }
  ASSERT_EQ(scripts.size(), 6u);
  DeclaredGlobals globals;
  globals.Read(plumwick::LuaAnnotations());
  const std::string clean = Luacheck(globals, scripts);
  EXPECT_THAT(kiln::Trim(clean), IsEmpty()) << clean;

  const struct {
    std::string from, to;
    std::string shown;  ///< As the guide's log shows it.
    std::string warning;
  } misspellings[] = {
      {"LoadSceneAsync", "LoadSceneAsinc", "(field 'LoadSceneAsinc')",
       "(W143) accessing undefined field 'LoadSceneAsinc' of global 'SceneResourcesManager'"},
      {"Input.PointerWentUp", "Imput.PointerWentUp", "(global 'Imput')", "(W113) accessing undefined variable 'Imput'"},
  };
  for (const auto& misspelt : misspellings) {
    SCOPED_TRACE(misspelt.to);
    ASSERT_TRUE(kiln::Contains(guide, misspelt.shown)) << "the guide no longer shows this mistake";
    std::vector<fs::path> changed;
    for (const fs::path& script : scripts) {
      const std::string text = kiln::ReadFile(script);
      if (!kiln::Contains(text, misspelt.from)) continue;
      changed.push_back(folder.Write(fs::relative(script, folder.Root()).string() + ".misspelt.lua",
                                     kiln::ReplaceAll(text, misspelt.from, misspelt.to)));
    }
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_THAT(Luacheck(globals, changed), HasSubstr(misspelt.warning));
  }
}

// A behaviour's injections are undefined globals to luacheck until a declarations file of the project declares them,
// as the guide's does for the values that its scene gives the heart.
TEST_F(Luachecked, TheGuidesDeclarationsDeclareItsInjections) {
  const std::string guide = kiln::ReadFile(std::string(DOCS) + "/authoring.md");
  static const std::regex kDeclarations("`hello/declarations.lua`:\n\n```lua\n([^`]*)```");
  static const std::regex kUsingValues(R"(and at the top of `Heart:Start\(\)`:\n\n```lua\n([^`]*)```)");
  std::smatch declarations, usingValues;
  ASSERT_TRUE(std::regex_search(guide, declarations, kDeclarations));
  ASSERT_TRUE(std::regex_search(guide, usingValues, kUsingValues));
  const std::vector<fs::path> script = {folder.Write("Heart.lua", usingValues[1].str())};

  DeclaredGlobals globals;
  globals.Read(plumwick::LuaAnnotations());
  EXPECT_THAT(Luacheck(globals, script), HasSubstr("(W113) accessing undefined variable 'beat'"));
  globals.Read(declarations[1].str());
  const std::string report = Luacheck(globals, script);
  EXPECT_THAT(kiln::Trim(report), IsEmpty()) << report;
}

}  // namespace
