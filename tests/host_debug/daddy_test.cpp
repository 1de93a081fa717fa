#include "host/debug/daddy.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"
#include "kiln/system/preferences.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;

class DaddyTest : public test::EngineTest {
 protected:
  DaddyTest() {
    Screen::SetSize(1280, 720);
    daddy = Daddy::Instance();
    Step();
  }

  /// A press and a release at a point given from the top left, as the overlay lays itself out.
  void Tap(float x, float fromTop) {
    const Vector2 point(x, 720 - fromTop);
    Input::FeedTouch(0, TouchPhase::kBegan, point);
    Step();
    Input::FeedTouch(0, TouchPhase::kEnded, point);
    Step(2);
  }

  Ref<Daddy> daddy;
};

TEST_F(DaddyTest, SortsWhatIsLoggedAndOpensOnlyForFailures) {
  LogWarning("careful");
  LogInfo("hello");
  EXPECT_FALSE(daddy->isOpen);
  Log::Write(LogType::kAssert, "asserted", "at line 1");
  EXPECT_FALSE(daddy->isOpen);
  LogError("failed");
  EXPECT_TRUE(daddy->isOpen);
  EXPECT_THAT(daddy->warningLog, testing::ElementsAre(testing::HasSubstr("<color=yellow><b>careful</b>")));
  EXPECT_THAT(daddy->normalLog, testing::Contains(testing::HasSubstr("<color=white><b>hello</b>")));
  EXPECT_THAT(daddy->errorLog,
              testing::ElementsAre(testing::HasSubstr("<color=red><b>asserted</b>\n<size=14>at line 1</size>"),
                                   testing::HasSubstr("<b>failed</b>")));
  EXPECT_EQ(daddy->allLog.size(), daddy->normalLog.size() + 3);
  daddy->mPrintType = Daddy::PrintType::Warning;
  EXPECT_THAT(daddy->PrintEntries(), testing::HasSubstr("careful"));
  TakeErrors();

  daddy->isOpen = false;
  for (int finger = 0; finger < Daddy::kTouchesThatOpen; ++finger) {
    Input::FeedTouch(finger, TouchPhase::kBegan, {100.0f + 50 * finger, 300});
  }
  Step(2);
  EXPECT_TRUE(daddy->isOpen);
}

TEST_F(DaddyTest, TheGridRunsAButtonEachTimeItIsPressedAndDraws) {
  daddy->isOpen = true;
  Step();
  Tap(100, 60);
  EXPECT_TRUE(daddy->isLogWindowOpen);
  EXPECT_GT(Screen::Capture().At(640, 360).a, 0);
  Tap(160, 30);  // "Hide" on the log window's bar
  EXPECT_FALSE(daddy->isLogWindowOpen);
  Tap(100, 60);
  EXPECT_TRUE(daddy->isLogWindowOpen);

  const Ref<SceneObject> second = SceneObject::Create("Second");
  EXPECT_TRUE(second->AddComponent<Daddy>()->destroying);
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(Daddy::Instance(), daddy);
}

TEST_F(DaddyTest, TheLogWindowWritesChineseLetters) {
  Screen::Capture();  // from now on, frames are painted
  daddy->isOpen = true;
  daddy->OpenOrCloseWindow(true);
  // The first line of entries under the bar: its date, then the message.
  const auto shownLine = [&](const std::string& message) {
    daddy->errorLog.clear();
    daddy->warningLog.clear();
    daddy->normalLog.clear();
    daddy->allLog.clear();
    LogInfo("{}", message);
    Step(2);
    const Pixels screen = Screen::Capture();
    std::vector<Color32> line;
    for (int y = 720 - 125; y < 720 - 100; ++y) {
      for (int x = 0; x < 200; ++x) line.push_back(screen.At(x, y));
    }
    return line;
  };
  const std::vector<Color32> chinese = shownLine("加载失败");
  EXPECT_NE(chinese, shownLine("????"));
  EXPECT_NE(chinese, shownLine(""));
}

TEST_F(DaddyTest, TextOperationsAnswerWhatTheyDid) {
  Preferences::SetInt("coins", 3);
  EXPECT_EQ(DaddyCommands::WriteKeyIntValue("coins,7"), ">> coins : 3 --> 7");
  EXPECT_EQ(Preferences::GetInt("coins"), 7);
  EXPECT_EQ(DaddyCommands::WriteKeyStringValue("name,Ada"), ">> name :  --> Ada");
  EXPECT_THAT(DaddyCommands::WriteKeyIntValue("coins"), testing::HasSubstr("<color=red>"));
  EXPECT_THAT(Eval("return DaddyCommands.ShowPlayingSound('')"), testing::StartsWith(">> Audios:"));
  EXPECT_EQ(Eval("Daddy.Instance.mPrintType = Daddy.PrintType.Warning; return Daddy.PrintType.Error"), "0");
  EXPECT_EQ(daddy->mPrintType, Daddy::PrintType::Warning);
}

}  // namespace
}  // namespace plumwick
