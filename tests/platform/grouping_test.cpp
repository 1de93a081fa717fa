/*
 * Checks how an install is sorted into a test group, how that group is stored in the preferences
 * and what scripts are told about it, along with position lists read from text files and a
 * three-way switch. A fresh install is made by restarting the device and planting an id as the
 * desktop side's answer; scripts are then run through Eval and the stored value is read directly.
 * Both ends are checked because the stored group and the reported one can differ.
 */
#include "content/loading/resources_manager.h"
#include "kiln/system/preferences.h"
#include "platform/grouping/otterby_cs_utils.h"
#include "tracker_fixture.h"

namespace plumwick {
namespace {

using namespace testing;
namespace Preferences = kiln::Preferences;

class Grouping : public TrackerTest {
 protected:
  // The restart comes first, so that the id and the install mark belong to the new run and are in
  // place before a group is asked for.
  void FreshInstall(const std::string& deviceId) {
    RestartDevice();
    DesktopSide::Get().replies[ZNUtils::ACTION_RETSTR_GET_IDFA_ORIGINAL] = deviceId;
    OtterbyCSUtils::SetInstallABConfVersion();
  }
};

TEST_F(Grouping, TheDeviceIdChoosesTheGroupOnceAndGroupBIsReportedAsA) {
  struct Case {
    const char* deviceId;
    int stored;
  };
  // The stored group follows the parity of the hex id: A is 10, even, and stores 0, while 5 and f,
  // which is 15, are odd and store 1. Scripts are told 0 in each case.
  const Case cases[] = {{"3f2a9c00000A", 0}, {"3f2a9c000005", 1}, {"ffffff", 1}, {"00000000000f", 1}};
  for (const Case& c : cases) {
    Preferences::DeleteAll();
    FreshInstall(c.deviceId);
    EXPECT_EQ(Eval("return OtterbyCSUtils.GetCurrentABType(), OtterbyCSUtils.GetABConfVersionEndNumString()"), "0,0")
        << c.deviceId;
    EXPECT_EQ(Preferences::GetInt(OtterbyCSUtils::SAVE_ABCONFVERSION_KEY), c.stored) << c.deviceId;
  }

  // An id that spells no number still has a group, the same one every time it is chosen.
  for (const char* deviceId : {"not hex at all", "12"}) {
    // One element after two cleared runs means both chose the same group; a choice that varied
    // would leave {0, 1} and match neither matcher.
    std::set<int> groups;
    for (int run = 0; run < 2; ++run) {
      Preferences::DeleteAll();
      FreshInstall(deviceId);
      OtterbyCSUtils::GetCurrentABType();
      groups.insert(Preferences::GetInt(OtterbyCSUtils::SAVE_ABCONFVERSION_KEY));
    }
    EXPECT_THAT(groups, AnyOf(ElementsAre(0), ElementsAre(1))) << deviceId;
  }
}

TEST_F(Grouping, AnUpdatedInstallIsAnOldUserAndAStoredGroupIsKept) {
  // Nothing has marked this install, so its install version reads 0 and its user counts as old,
  // which is group 2.
  EXPECT_EQ(Eval("return OtterbyCSUtils.GetABConfVersionEndNumString(), OtterbyCSUtils.GetInstallABConfVersion()"),
            "2,0");
  EXPECT_EQ(Preferences::GetInt(OtterbyCSUtils::SAVE_ABCONFVERSION_KEY), 0);
  EXPECT_EQ(Eval("OtterbyCSUtils.SetInstallABConfVersion() return OtterbyCSUtils.GetInstallABConfVersion(), "
                 "OtterbyCSUtils.GetABConfVersionEndNumString()"),
            "1,2")
      << "a process decides once whether its user is old";

  FreshInstall("3f2a9c000005");
  // A group of 3 is planted as already stored. It is returned as it stands instead of being chosen
  // anew, and each of the two reads logs its own error.
  Preferences::SetInt(OtterbyCSUtils::SAVE_ABCONFVERSION_KEY, 3);
  EXPECT_EQ(Eval("return OtterbyCSUtils.GetCurrentABType(), OtterbyCSUtils.GetCurrentABType()"), "3,3");
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("AB测试数据初始化失败"), HasSubstr("AB测试数据初始化失败")));

  // Reading the type also writes the field: a BType set by hand becomes 0 in both the result and
  // sABType.
  Eval("OtterbyCSUtils.sABType = ABConfVersionType.BType");
  EXPECT_EQ(Eval("return OtterbyCSUtils.GetCurrentABType(), OtterbyCSUtils.sABType"), "0,0");
}

TEST_F(Grouping, OnlyADevelopmentBuildForcesAGroup) {
  for (const bool isDebugBuild : {false, true}) {
    // The release pass goes first, before the development pass has stored anything. The default of
    // -1 tells a key that was never written from one that holds 0.
    options.isDebugBuild = isDebugBuild;
    FreshInstall("3f2a9c00000A");
    Eval(
        "OtterbyCSUtils.ChangeDeviceABConfVersion(ABConfVersionType.OldUserType); "
        "OtterbyCSUtils.SetIsTestOldUser(true)");
    EXPECT_EQ(Preferences::GetInt(OtterbyCSUtils::SAVE_ABCONFVERSION_KEY, -1), isDebugBuild ? 2 : -1);
    EXPECT_EQ(Preferences::GetInt("IsTestOldUser", -1), isDebugBuild ? 1 : -1);
    const std::vector<std::string> actions = DesktopSide::Get().TakeActions();
    EXPECT_EQ(std::ranges::count_if(actions, [](const std::string& a) { return a.find("OldUserType") != a.npos; }),
              isDebugBuild ? 1 : 0);
  }
}

TEST_F(Grouping, PositionListsAreReadFromTheGamesTextFiles) {
  // Each point ends with '!', so the last '!' opens no third point. GetPositionWithTextFile counts
  // from 0, unlike the Lua list: index 1 is the second point, 4.5,0,-1, and index 2 is already out
  // of range.
  folder.Write("resources/Assets/Game/paint/points.txt", "1,2,3!4.5,0,-1!");
  folder.Write("resources/Assets/Game/paint/broken.txt", "1,2,3!4,x,6!");
  folder.Write("resources/Assets/Game/paint/short.txt", "1,2!");
  RestartDevice();
  ResourcesManager::Get().LoadPattern = std::make_shared<OriginalResourcesLoadPattern>();
  ResourcesManager::SetGameFolderName("paint");
  EXPECT_EQ(Eval(R"lua(
    local points = OtterbyCSUtils.GetPositionListByPath('points.txt')
    local last = OtterbyCSUtils.GetPositionWithTextFile('points.txt', 1)
    return #points, points[1].x, points[1].z, last.x, last.z)lua"),
            "2,1.0,3.0,4.5,-1.0");
  for (const char* call : {"GetPositionListByPath('broken.txt')", "GetPositionListByPath('short.txt')",
                           "GetPositionWithTextFile('points.txt', 2)", "GetPositionListByPath('missing.txt')"}) {
    EXPECT_THAT(ErrorOf(fmt::format("OtterbyCSUtils.{}", call)), HasSubstr(".txt")) << call;
  }
}

TEST_F(Grouping, TheThreeWaySwitchStaysOffUntilItIsOpened) {
  AbTest::LoginInit();
  EXPECT_EQ(AbTest::Get().ABTYPE, "");
  AbTest::Get().IsOpenABTest = true;
  AbTest::LoginInit();
  EXPECT_EQ(AbTest::Get().confVersion, "1402");
  // Without this step an opened switch gives version 1402; it has to run before LoginInit for the
  // id's group to show.
  AbTest::InstallInit();
  AbTest::LoginInit();
  EXPECT_EQ(AbTest::Get().ABTYPE + AbTest::Get().confVersion, "b1441") << "an id that spells an even number";
}

}  // namespace
}  // namespace plumwick
