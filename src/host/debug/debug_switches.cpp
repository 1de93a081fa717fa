#include "host/debug/debug_switches.h"

#include "core/settings/setting_reader.h"
#include "host/debug/console_server.h"
#include "host/debug/runtime_debug.h"
#include "host/lua/lua_manager.h"
#include "host/lua/lua_manager_main.h"

namespace plumwick {
namespace {

using Region = CommandPosEnum;

// The build's own access codes, used when the settings name none.
const std::vector<Region> kLogSequence = {Region::kLeftTop, Region::kRightTop, Region::kRightBottom,
                                          Region::kLeftBottom, Region::kLeftTop};
const std::vector<Region> kConsoleSequence = {Region::kLeft, Region::kRight, Region::kLeft, Region::kTop,
                                              Region::kBottom};

constexpr std::string_view kLuaFilterKey = "LUA:";

/// Runs Lua text in a host, which its first use starts. A failure is the host's to log.
template <class Host>
std::string RunIn(std::string text) {
  kiln::Ref<Host> host = Host::Instance();
  if (host) host->SafeDoString(text, true);
  return "DONE";
}

constexpr char kConsoleSwitch[] = "ConsoleServerSwitcher";
constexpr int kBitsOfAMegabyte = 20;

void SwitchConsole(bool isOn) {
  const kiln::Ref<ConsoleServer> console = ConsoleServer::Instance();
  kiln::Log::SetEnabled(isOn);
  if (isOn) {
    console->SetUploadLimit(static_cast<uintmax_t>(Settings().ConsoleUploadMegabytes) << kBitsOfAMegabyte);
    console->StartServer(Settings().ConsolePort, true);
  } else {
    console->Stop();
  }
  console->AddLuaStartAction(&RunIn<LuaManagerMain>, &RunIn<LuaManager>, std::string(kLuaFilterKey));
}

/// A console that cannot listen leaves its switch off, so that the switch neither says it succeeded nor stops a
/// console that never started the next time.
void SwitchConsoleOrStayOff(bool isOn) {
  try {
    SwitchConsole(isOn);
  } catch (const std::exception& failure) {
    kiln::LogError("The console cannot start: {}", failure.what());
    if (const kiln::Ref<kiln::SceneObject> own = kiln::SceneObject::Find(kConsoleSwitch)) {
      own->GetComponent<RuntimeDebug>()->IsSomethingEnabled = false;
    }
  }
}

}  // namespace

void DebugSwitches::Install(const std::function<void()>& installPromotionHooks) {
  SettingAsset& settings = Settings();
  if (settings.CommandPostions.empty()) settings.CommandPostions = kLogSequence;
  RuntimeDebug::CreateRuntimeCommand("LogSwitcher", settings.CommandPostions,
                                     [](bool isOn) { kiln::Log::SetEnabled(isOn); });

  const std::vector<Region>& console =
      settings.ConsoleTapSequence.empty() ? kConsoleSequence : settings.ConsoleTapSequence;
  RuntimeDebug::CreateRuntimeCommand(kConsoleSwitch, console, &SwitchConsoleOrStayOff);

  if (installPromotionHooks) installPromotionHooks();
}

}  // namespace plumwick
