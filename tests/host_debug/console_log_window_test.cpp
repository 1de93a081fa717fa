#include "host/debug/console_log_window.h"
#include "kiln/assets/resources.h"
#include "kiln/graphics/screen.h"
#include "kiln/object/instantiate.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using testing::HasSubstr;

class LogWindowTest : public test::EngineTest {
 protected:
  LogWindowTest() {
    window = Instantiate(*Resources::Load<SceneObject>("ConsoleLogWindow/ConsoleLogWindow"))
                 ->GetComponent<ConsoleLogWindow>();
    Step();
  }

  std::string Shown() const {
    std::string shown;
    Transform& content = window->contentGo->GetTransform();
    for (int i = 0; i < content.ChildCount(); ++i) shown += content.Child(i).Object().GetComponent<Text>()->text;
    return shown;
  }

  Ref<ConsoleLogWindow> window;
};

TEST_F(LogWindowTest, AnErrorOpensItWithTheNewestLinesOnTopInTheirColours) {
  LogInfo("plain line");
  LogWarning("careful");
  EXPECT_FALSE(window->m_IsVisible);
  Log::Write(LogType::kException, "it broke", "at the top");
  Step(3);
  TakeErrors();
  EXPECT_TRUE(window->panelGo->IsActiveSelf());
  const std::string shown = Shown();
  EXPECT_THAT(shown, HasSubstr("<color=red><b>it broke</b>\n<size=20>at the top</size></color>"));
  EXPECT_THAT(shown, HasSubstr("<color=yellow><b>careful</b>"));
  EXPECT_LT(shown.find("it broke"), shown.find("careful"));
  EXPECT_LT(shown.find("careful"), shown.find("plain line"));

  window->closeBtn->Click();
  Step(2);
  EXPECT_FALSE(window->panelGo->IsActiveSelf());
  EXPECT_EQ(window->contentGo->GetTransform().ChildCount(), 0);
  LogError("again");
  Step(3);
  TakeErrors();
  EXPECT_THAT(Shown(), HasSubstr("clicked:Close"));
  EXPECT_THAT(Shown(), testing::Not(HasSubstr("careful")));
}

TEST_F(LogWindowTest, ALongLogReusesItsOldestBlock) {
  window->SetVisible(true);
  Step(2);
  const std::string line(1000, 'x');
  for (int i = 0; i < 45; ++i) {
    LogInfo("{}{}", i, line);
    Step();
  }
  EXPECT_EQ(window->contentGo->GetTransform().ChildCount(), ConsoleLogWindow::kMostBlocks);
  EXPECT_THAT(Shown(), HasSubstr("44x"));
  EXPECT_THAT(Shown(), testing::Not(HasSubstr("<b>0x")));

  // A block's length is counted in characters, whatever their bytes.
  window->clearBtn->Click();
  Step();
  std::string chinese;
  for (int i = 0; i < 1000; ++i) chinese += "中";
  for (int i = 0; i < 12; ++i) {
    LogInfo("{}", chinese);
    Step();
  }
  EXPECT_EQ(window->contentGo->GetTransform().ChildCount(), 2);
  EXPECT_EQ(ConsoleLogWindow::GetFormatLog(static_cast<LogType>(9), "x"), "\n");
}

}  // namespace
}  // namespace plumwick
