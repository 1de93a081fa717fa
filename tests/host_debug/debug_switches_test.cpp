#include "host/debug/debug_switches.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

TEST_F(DebugSwitchesTest, AConsoleThatCannotListenLeavesItsSwitchOffAndSaysSo) {
  // Someone else listens on the port.
  const int taken = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  socklen_t length = sizeof address;
  getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
  Settings().ConsolePort = ntohs(address.sin_port);

  DebugSwitches::Install({});
  Step();
  const std::vector<CommandPosEnum> sequence =
      SceneObject::Find("ConsoleServerSwitcher")->GetComponent<RuntimeDebug>()->CommandPositions;
  Tap(sequence);
  close(taken);
  EXPECT_FALSE(ConsoleServer::Instance()->isStarted());
  EXPECT_THAT(Logged(), testing::Not(testing::Contains("Succeed: ConsoleServerSwitcherenabled True")));
  EXPECT_THAT(Logged(), testing::Contains("Failed: ConsoleServerSwitcherenabled stays False"));
  TakeErrors();

  // The switch stayed off: the next sequence starts the console rather than stopping it.
  Settings().ConsolePort = 0;
  Tap(sequence);
  EXPECT_TRUE(ConsoleServer::Instance()->isRunning());
  EXPECT_THAT(Logged(), testing::Contains("Succeed: ConsoleServerSwitcherenabled True"));
  ConsoleServer::Instance()->Stop();
}

}  // namespace
}  // namespace plumwick
