#pragma once

#include <functional>

namespace plumwick {

/// The hidden switches that the end of the start-up installs: "LogSwitcher" turns the log on and off, and
/// "ConsoleServerSwitcher" starts and stops the HTTP debug console, on the setting ConsolePort, with runners for both
/// Lua hosts. Each run of the
/// start-up installs another pair.
namespace DebugSwitches {

/// Installs both switches, then calls `installPromotionHooks` if there is one.
void Install(const std::function<void()>& installPromotionHooks = {});

}  // namespace DebugSwitches
}  // namespace plumwick
