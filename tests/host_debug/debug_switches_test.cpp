#include "host/debug/debug_switches.h"
#include "core/settings/setting_reader.h"
#include "host/debug/console_server.h"
#include "host/debug/runtime_debug.h"
#include "host_debug/tapping.h"

namespace plumwick {
namespace {

using namespace kiln;

using DebugSwitchesTest = test::TappingTest;

TEST_F(DebugSwitchesTest, TheConsoleSwitchStartsAndStopsTheConsoleAndTheLog) {
  Settings().CommandPostions.clear();
  // Any free port: another run of the suite may hold the console's own.
  Settings().ConsolePort = 0;
  bool promoted = false;
  DebugSwitches::Install([&] { promoted = true; });
  Step();
  EXPECT_TRUE(promoted);
  EXPECT_EQ(Settings().CommandPostions.size(), 5u);
  EXPECT_TRUE(SceneObject::Find("LogSwitcher"));

  const std::vector<CommandPosEnum> sequence =
      SceneObject::Find("ConsoleServerSwitcher")->GetComponent<RuntimeDebug>()->CommandPositions;
  Tap(sequence);
  EXPECT_TRUE(ConsoleServer::Instance()->isRunning());
  EXPECT_GT(ConsoleServer::Instance()->Port(), 0);
  EXPECT_THAT(Logged(), testing::Contains(
                            fmt::format("Starting Console Server on port : {}", ConsoleServer::Instance()->Port())));
  EXPECT_TRUE(Log::IsEnabled());
  EXPECT_TRUE(ConsoleServer::FindCustomAction("enterluamain"));

  Tap(sequence);
  EXPECT_FALSE(ConsoleServer::Instance()->isStarted());
  EXPECT_FALSE(Log::IsEnabled());
  Log::SetEnabled(true);
}

}  // namespace
}  // namespace plumwick
