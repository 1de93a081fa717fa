#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kiln/system/error.h"
#include "kiln/system/log.h"

namespace plumwick {

/// What a command's work for the main thread throws when the console stops before it could run: it never ran.
class ConsoleStopped : public kiln::Error {
 public:
  using Error::Error;
};

/// One command of the console.
struct CommandAttribute {
  using Handler = std::function<void(const std::vector<std::string>& arguments)>;

  std::string m_command;
  std::string m_help;
  bool m_runOnMainThread = false;
  Handler m_callback;
  /// Typed outside a mode, the rest of the line after the command is its one argument, as it stands: Lua text keeps
  /// its blanks and quotes.
  bool m_takesRestOfLine = false;
};

/// Commands by their words. Every built-in command is one word.
class CommandTree {
 public:
  void Add(CommandAttribute command);

  /// Runs the line as the console's mode reads it.
  void Run(const std::string& line);

  /// The line with its last word completed where only one command fits.
  std::string Complete(const std::string& partial) const;

  /// In name order, with the path that leads to each.
  void ForEach(const std::function<void(const std::string& path, const CommandAttribute&)>& visit,
               const std::string& path = {}) const;

 private:
  std::map<std::string, std::unique_ptr<CommandTree>> m_subcommands;
  std::unique_ptr<CommandAttribute> m_command;
};

/// What the debug console shows and does: the command set, the output that its page shows, the history and the
/// capture of the log into buffers and files in the persistent folder. Made on the main thread on first use; after
/// that its members may be called from the console's listener thread too, and every buffer is behind one lock.
///
/// Output entries are markup: text from outside (log lines, typed lines) is escaped before it joins them.
class Console {
 public:
  enum State : int { STATE_NONE = 0, STATE_LUA = 1, STATE_LUA_MAIN = 2, STATE_TAIL = 3 };

  static constexpr size_t MAX_LINES = 300;
  static constexpr size_t MAX_HISTORY = 50;
  static constexpr std::string_view COMMAND_OUTPUT_PREFIX = "> ";
  static constexpr std::string_view EXCEPTION_KEY = "exception";

  /// Main thread only, the first time.
  static Console& Instance();

  /// Runs a command line; an empty one does nothing. `address` is the host and port that the line's page was opened
  /// at, which the links that commands log lead to; without one they name this device's network address.
  static void Run(const std::string& line, const std::string& address = {});

  /// Adds an entry of markup to the output, stamped with the time.
  static void Log(const std::string& text);
  static void LogCommand(const std::string& text);

  /// Always UTF-8: a byte that is not becomes U+FFFD.
  static std::string Output();
  /// Changes whenever the output does, also once its buffer is full and an entry drops out.
  static uint64_t OutputSequence();
  /// The mode as the line that enters it begins: "lua", "luam", "log -f", or empty outside a mode.
  static std::string_view ModeName();
  static std::optional<std::string> PreviousCommand(int index);
  static std::string Complete(const std::string& partial);

  /// The capture that the console server subscribes to the log stream. Main thread only.
  static void LogCallback(const std::string& message, const std::string& stackTrace, kiln::LogType type);

  /// Throws for an empty name.
  static void RegisterCommand(const std::string& name, const std::string& help, CommandAttribute::Handler callback,
                              bool runOnMainThread);

  /// How the console runs work on the main thread and waits for it: set by the console server. The runner throws
  /// ConsoleStopped when the work was dropped.
  static void SetMainThreadRunner(std::function<void(std::function<void()>)> runner);

  static State CurrentState();
  static void SetLuaFilterKey(std::string key);

  /// The time that entries are stamped with; the server keeps it current from the main thread.
  static void SetClock(std::string localNow);

  /// Escapes `<`, `>`, `&` and quotes, so that outside text shows as it is.
  static std::string EscapeMarkup(std::string_view text);

  Console();

  struct Buffers {
    std::deque<std::string> m_output;
    std::deque<std::string> m_kilnlog;
    std::deque<std::string> m_kilnloge;
    std::deque<std::string> m_kilnloga;
    std::deque<std::string> m_kilnlogw;
    std::deque<std::string> m_history;
  };

 private:
  friend class CommandTree;

  void AddCommands();
  void Append(std::deque<std::string>& buffer, std::string entry, size_t limit = MAX_LINES);
  void LogToFile(const std::string& text, kiln::LogType type);
  void RunOnMainThread(const std::function<void()>& work);
  void ShowBuffer(std::deque<std::string> Buffers::*buffer, const std::vector<std::string>& arguments);
  void EnterLua(bool isMain, const std::vector<std::string>& arguments);
  void ListFiles(const std::string& folder, const std::vector<std::string>& ignored);
  void LinkFile(const std::string& folder, const std::vector<std::string>& arguments);
  void CopyShippedFile(const std::vector<std::string>& arguments);
  std::string Now() const;

  CommandTree m_commands;
  /// Guards the command tree, which commands registered at run time change. Never held while a command runs.
  std::mutex commandsLock_;
  mutable std::mutex lock_;
  Buffers buffers_;
  std::atomic<int> state_ = STATE_NONE;
  uint64_t outputSequence_ = 0;
  std::string filterKey_;
  std::string clock_;
  std::function<void(std::function<void()>)> mainThreadRunner_;

  /// The four log files of this run, named on first use.
  struct Files {
    std::string plain, error, all, warning;
  };
  std::optional<Files> files_;
};

}  // namespace plumwick
