#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kiln/kiln.h"

namespace kiln {
class Text;
}

namespace plumwick {

/// The debug console over HTTP: a page that shows the console's output and sends it command lines, a page that uploads
/// files into the persistent folder, and downloads of the app's files. Off unless started. One listener thread answers
/// one request at a time; whatever touches the game runs on the main thread, in this component's frame.
///
/// Only what a tester's own browser or a plain client sends is answered: a request that a browser marks as coming from
/// another site is refused, what runs or writes anything needs a token that only the console's own pages can read, and
/// no path leaves the persistent and cache folders. No client can hold the listener for more than a few seconds.
class ConsoleServer : public kiln::Component {
 public:
  using Action = std::function<void()>;
  using TextAction = std::function<std::string(std::string)>;

  static constexpr int kDefaultPort = 55055;
  static constexpr int kHighestPort = 65535;

  int32_t mPort = kDefaultPort;
  bool mRegisterLogCallback = false;

  /// The live one, or one found in the scene, or a new one on an object "ConsoleServer".
  static kiln::Ref<ConsoleServer> Instance();

  /// Listens on every interface, IPv4 and IPv6; port 0 is any free one. A port in use, or one that is no port, throws.
  /// Starting again keeps one listener and one thread. Each start makes a new token, which every request that runs a
  /// command, uploads or changes the console must carry.
  void StartServer(int port, bool isRegisterLogCallback);

  /// Never throws. A request that waits for the main thread is answered at once.
  void Stop();

  /// The runners of the two Lua hosts, and the text that marks the log lines the console copies to its output.
  void AddLuaStartAction(TextAction mainaction, TextAction action, std::string filterKey);
  void AddCustomAction(const std::string& key, TextAction action);

  /// The largest upload, in bytes; 0 leaves only the free space (less a reserve) as the limit.
  void SetUploadLimit(uintmax_t bytes);

  /// Runs `action` on the main thread and returns once it has run (or been dropped by Stop).
  static void Invoke(const Action& action);

  /// Runs `action` at once on the main thread, or has the next frame run it.
  static void InvokeAsync(Action action);

  std::string IP() const { return CurrentIP(); }
  int Port() const { return mPort; }
  bool isStarted() const;
  bool isRunning() const;

  // For the console's commands, from any thread.
  static TextAction FindCustomAction(const std::string& key);
  static std::string CurrentIP();
  static int CurrentPort();

  static void Describe(kiln::Class<ConsoleServer>& c);

  class Listener;
  struct Shared;

 private:
  void OnCreate() override;
  void OnUpdate() override;
  void OnTeardown() override;
  void ShowStatus();

  std::shared_ptr<Shared> shared_;
  kiln::Ref<kiln::Text> statusLabel_;
};

}  // namespace plumwick
