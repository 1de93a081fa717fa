#pragma once

#include <functional>

namespace plumwick {

/// The hidden switches that the end of the start-up installs: "LogSwitcher" turns the log on and off, and
/// "ConsoleServerSwitcher" starts and stops the HTTP debug console with runners for both Lua hosts. Each run of the
/// start-up installs another pair.
namespace DebugSwitches {

/// The console's port.
inline constexpr int kConsolePort = 55055;

/// Installs both switches, then calls `installPromotionHooks` if there is one.
void Install(const std::function<void()>& installPromotionHooks = {});

}  // namespace DebugSwitches
}  // namespace plumwick
