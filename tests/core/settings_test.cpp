/*
 * Checks which settings asset is loaded, that scripts and C++ share it, and how a missing one is
 * reported.
 */
#include "core/settings/setting_reader.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using SettingsTest = test::EngineTest;

TEST_F(SettingsTest, ASubGameBuildsAssetTakesThePlaceOfTheMainOneAndChangesAreShared) {
  folder.Write("resources/SubGameSettingAsset.asset",
               R"({"type": "SettingAsset", "code1": "1", "code2": "2", "code3": "3", "code5": "5", "code6": "6"})");
  // The asset gives no code4, so two blanks stand between 1 and 5.
  EXPECT_EQ(Settings().GetCopyRightString(), "6 3 2\n1  5");
  Eval("SettingReader.ScriptableObject.RootFolder = 'root'");
  EXPECT_EQ(Settings().GetBaseUrl(), "/root//");
}

TEST_F(SettingsTest, ABuildWithoutSettingsFailsClearly) {
  options.resourceFolders = {folder / "resources"};
  // The folder list is changed first, so the restarted engine finds no settings.
  Restart();
  EXPECT_THROW(Settings(), kiln::Error);
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::EndsWith("-> SettingAsset")));
}

}  // namespace
}  // namespace plumwick
