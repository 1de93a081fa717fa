#include "host/debug/console.h"

#include <fstream>
#include <regex>

#include "host/debug/console_server.h"
#include "kiln/net/url.h"
#include "kiln/net/web_request.h"
#include "kiln/system/application.h"
#include "kiln/system/calendar.h"
#include "kiln/system/error.h"
#include "kiln/system/files.h"
#include "kiln/system/main_thread.h"
#include "kiln/system/preferences.h"
#include "kiln/system/service.h"
#include "kiln/system/text.h"

namespace plumwick {
namespace {

constexpr int kShownByDefault = 20;
constexpr double kBytesPerKilobyte = 1024;

/// The address that the page of the line being run on this thread was opened at; a main-thread command takes it along.
thread_local std::string tPageAddress;

/// Sets the page's address for as long as it lives.
class PageAddress {
 public:
  explicit PageAddress(std::string address) : previous_(std::exchange(tPageAddress, std::move(address))) {}
  PageAddress(const PageAddress&) = delete;
  ~PageAddress() { tPageAddress = std::move(previous_); }

 private:
  std::string previous_;
};

/// "http://host:port/download/" for a link to a file that the console serves.
std::string DownloadPrefix() {
  const std::string address = tPageAddress.empty()
                                  ? fmt::format("{}:{}", ConsoleServer::CurrentIP(), ConsoleServer::CurrentPort())
                                  : tPageAddress;
  return "http://" + address + "/download/";
}

using kiln::ToLower;
using kiln::Trim;

std::string RemoveAll(std::string_view text, std::string_view piece) { return kiln::ReplaceAll(text, piece, ""); }

/// A line typed in a mode may still start with the mode's command; the rest of it stands as typed.
std::string WithoutLeading(const std::string& line, std::string_view command) {
  return line.starts_with(command) ? line.substr(command.size()) : line;
}

std::optional<int> ParseCount(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  try {
    size_t used = 0;
    const int count = std::stoi(arguments[0], &used);
    return used == arguments[0].size() ? std::optional(count) : std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string_view TypeName(kiln::LogType type) {
  static constexpr std::string_view kNames[] = {"Error", "Assert", "Warning", "Log", "Exception"};
  return kNames[static_cast<int>(type)];
}

/// Every file under `folder`, in the file system's order, less the ".meta" files when `skipsMeta`.
void Visit(const std::filesystem::path& folder, bool skipsMeta,
           const std::function<void(const std::filesystem::path&)>& visit) {
  std::error_code failure;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, failure);
       !failure && it != std::filesystem::recursive_directory_iterator(); it.increment(failure)) {
    if (!it->is_regular_file(failure)) continue;
    if (skipsMeta && it->path().filename().string().ends_with(".meta")) continue;
    visit(it->path());
  }
}

bool IsInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  const std::filesystem::path inside = file.lexically_normal().lexically_relative(folder.lexically_normal());
  return !inside.empty() && *inside.begin() != "..";
}

std::string Relative(const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::string relative = file.lexically_relative(folder).generic_string();
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return relative;
}

}  // namespace

// The command tree

void CommandTree::Add(CommandAttribute command) {
  CommandTree* node = this;
  std::istringstream words(command.m_command);
  for (std::string word; words >> word;) {
    auto& next = node->m_subcommands[ToLower(word)];
    if (!next) next = std::make_unique<CommandTree>();
    node = next.get();
  }
  node->m_command = std::make_unique<CommandAttribute>(std::move(command));
}

void CommandTree::Run(const std::string& line) {
  std::vector<std::string> tokens;
  std::vector<size_t> tokenEnds;  ///< Where each token ends in the line, outside a mode.
  switch (Console::CurrentState()) {
    case Console::STATE_TAIL:
      tokens = {"log", WithoutLeading(line, "log ")};
      break;
    case Console::STATE_LUA:
      tokens = {"lua", WithoutLeading(line, "lua ")};
      break;
    case Console::STATE_LUA_MAIN:
      tokens = {"luam", WithoutLeading(line, "lua ")};
      break;
    case Console::STATE_NONE: {
      static const std::regex kToken(R"(".*?"|[^\s]+)");
      for (auto it = std::sregex_iterator(line.begin(), line.end(), kToken); it != std::sregex_iterator(); ++it) {
        tokens.push_back(RemoveAll(it->str(), "\""));
        tokenEnds.push_back(static_cast<size_t>(it->position() + it->length()));
        kiln::LogInfo("{}", tokens.back());
      }
      break;
    }
  }

  // The handler runs on a copy, so that a command registered meanwhile changes nothing under it.
  std::optional<CommandAttribute> found;
  size_t used = 0;
  {
    const std::lock_guard guard(Console::Instance().commandsLock_);
    const CommandTree* node = this;
    while (used < tokens.size()) {
      const auto next = node->m_subcommands.find(ToLower(tokens[used]));
      if (next == node->m_subcommands.end()) break;
      node = next->second.get();
      ++used;
    }
    if (node->m_command) found = *node->m_command;
  }
  if (!found) {
    Console::Log("command not found");
    return;
  }
  std::vector<std::string> arguments(tokens.begin() + static_cast<ptrdiff_t>(used), tokens.end());
  const CommandAttribute& command = *found;
  if (command.m_takesRestOfLine && used > 0 && used <= tokenEnds.size()) {
    const std::string rest(Trim(std::string_view(line).substr(tokenEnds[used - 1])));
    arguments.clear();
    if (!rest.empty()) arguments.push_back(rest);
  }
  if (command.m_runOnMainThread) {
    Console::Instance().RunOnMainThread([&, address = tPageAddress] {
      const PageAddress page(address);
      command.m_callback(arguments);
    });
  } else {
    command.m_callback(arguments);
  }
}

std::string CommandTree::Complete(const std::string& partial) const {
  std::vector<std::string> words;
  std::istringstream split(partial);
  for (std::string word; split >> word;) words.push_back(word);
  const bool endsInBlank = !partial.empty() && partial.back() == ' ';

  const CommandTree* node = this;
  std::string done;
  size_t used = 0;
  const size_t complete = endsInBlank ? words.size() : (words.empty() ? 0 : words.size() - 1);
  for (; used < complete; ++used) {
    const auto next = node->m_subcommands.find(ToLower(words[used]));
    if (next == node->m_subcommands.end()) return partial;
    node = next->second.get();
    done += next->first + " ";
  }
  const std::string last = used < words.size() ? ToLower(words[used]) : std::string();
  if (last.empty() && node->m_command) return partial;

  std::vector<std::string> candidates;
  for (const auto& [name, child] : node->m_subcommands) {
    if (name.starts_with(last)) candidates.push_back(name);
  }
  if (candidates.size() == 1) return done + candidates.front() + " ";
  if (candidates.size() > 1) {
    Console::LogCommand(partial);
    for (const std::string& candidate : candidates) Console::Log(Console::EscapeMarkup(done + candidate));
  }
  return partial;
}

void CommandTree::ForEach(const std::function<void(const std::string&, const CommandAttribute&)>& visit,
                          const std::string& path) const {
  if (m_command) visit(path, *m_command);
  for (const auto& [name, child] : m_subcommands) child->ForEach(visit, path.empty() ? name : path + " " + name);
}

// The console

Console& Console::Instance() { return kiln::Service<Console>(); }

Console::Console() { AddCommands(); }

void Console::AddCommands() {
  using Arguments = const std::vector<std::string>&;
  const auto persistent = [] { return kiln::Application::PersistentDataPath(); };
  const auto cache = [] { return kiln::Application::TemporaryCachePath(); };
  const auto shipped = [] { return kiln::Application::ShippedDataPath(); };

  const CommandAttribute kCommands[] = {
      {"clear", "clears console output", false,
       [this](Arguments) {
         const std::lock_guard guard(lock_);
         std::deque<std::string> history = std::move(buffers_.m_history);
         buffers_ = {};
         buffers_.m_history = std::move(history);
         ++outputSequence_;
       }},
      {"lp", "list playerprefs", true,
       [](Arguments arguments) {
         if (arguments.empty()) return Log("    need a key for inspecting");
         const std::string& key = arguments[0];
         if (!kiln::Preferences::HasKey(key)) return Log("    has not a key: " + EscapeMarkup(key));
         Log("    " + EscapeMarkup(key) + " = " + EscapeMarkup(kiln::Preferences::GetString(key)));
       }},
      {"as", "add string to playerprefs", true,
       [](Arguments arguments) {
         if (arguments.size() < 2) return Log("    need a key & value for inspecting");
         kiln::Preferences::SetString(arguments[0], arguments[1]);
         Log("    added " + EscapeMarkup(arguments[0]) + " = " + EscapeMarkup(arguments[1]));
       }},
      {"cp", "clear all playerprefs", true,
       [](Arguments) {
         kiln::Preferences::DeleteAll();
         Log("    Deleted All");
       }},
      {"help", "prints commands", false,
       [this](Arguments) {
         std::string text = "<span class='Help'>Commands:";
         const std::lock_guard guard(commandsLock_);
         m_commands.ForEach([&](const std::string& path, const CommandAttribute& command) {
           text += "\n" + path + " : " + EscapeMarkup(command.m_help);
         });
         Log(text + "\nWhat each command does is told in the project's docs/debug.md.\n</span>");
       }},
      {"log", "print kiln log with line n, with '-f' to enter log auto-print mode", false,
       [this](Arguments arguments) {
         const std::string option = arguments.empty() ? std::string() : std::string(Trim(arguments[0]));
         if (option == "-f") {
           state_ = STATE_TAIL;
           return Log(">>>>>>> LOG <<<<<<<");
         }
         if (option == "exit") {
           state_ = STATE_NONE;
           return Log(">>>>>>> LOG EXIT <<<<<<<");
         }
         ShowBuffer(&Buffers::m_kilnlog, arguments);
       }},
      {"loge", "print kiln error log with line n", false,
       [this](Arguments arguments) { ShowBuffer(&Buffers::m_kilnloge, arguments); }},
      {"logw", "print kiln warning log with line n", false,
       [this](Arguments arguments) { ShowBuffer(&Buffers::m_kilnlogw, arguments); }},
      {"loga", "print kiln all log with line n", false,
       [this](Arguments arguments) { ShowBuffer(&Buffers::m_kilnloga, arguments); }},
      {"lua", "enter lua state", true, [this](Arguments arguments) { EnterLua(false, arguments); }, true},
      {"luam", "enter lua main state", true, [this](Arguments arguments) { EnterLua(true, arguments); }, true},
      {"sdirs", "print all files in streaming assets directory, parameters could be ignored folders, split with space",
       true, [this, shipped](Arguments arguments) { ListFiles(shipped(), arguments); }},
      {"tdirs", "print all files in temporary assets directory, parameters could be ignored folders, split with space",
       true, [this, cache](Arguments arguments) { ListFiles(cache(), arguments); }},
      {"pdirs", "print all files in persistent directory, parameters could be ignored folders, split with space", true,
       [this, persistent](Arguments arguments) { ListFiles(persistent(), arguments); }},
      {"gettfile", "get file from temporary directory", true,
       [this, cache](Arguments arguments) { LinkFile(cache(), arguments); }},
      {"getpfile", "get file from persistent directory", true,
       [this, persistent](Arguments arguments) { LinkFile(persistent(), arguments); }},
      {"getsfile", "get file from Streaming directory, the file would be copied into persistent path first", true,
       [this](Arguments arguments) { CopyShippedFile(arguments); }},
  };
  for (const CommandAttribute& command : kCommands) m_commands.Add(command);
}

void Console::Run(const std::string& line, const std::string& address) {
  if (line.empty()) return;
  const PageAddress page(address);
  Console& console = Instance();
  LogCommand(line);
  {
    const std::lock_guard guard(console.lock_);
    std::deque<std::string>& history = console.buffers_.m_history;
    history.push_front(line);
    if (history.size() > MAX_HISTORY) history.pop_back();
  }
  console.m_commands.Run(line);
}

void Console::Log(const std::string& text) {
  Console& console = Instance();
  const std::string now = kiln::IsMainThread() ? kiln::Calendar::LocalNow().Format() : std::string();
  const std::lock_guard guard(console.lock_);
  console.Append(console.buffers_.m_output, (now.empty() ? console.clock_ : now) + " : " + text);
  ++console.outputSequence_;
}

void Console::LogCommand(const std::string& text) { Log(std::string(COMMAND_OUTPUT_PREFIX) + EscapeMarkup(text)); }

std::string Console::Output() {
  Console& console = Instance();
  const std::lock_guard guard(console.lock_);
  std::string output;
  for (const std::string& entry : console.buffers_.m_output) {
    if (!output.empty()) output += '\n';
    output += entry;
  }
  // A file's name may hold bytes that are not UTF-8; the page reads the output as UTF-8.
  return kiln::ToUtf8(kiln::ToUtf32(output));
}

uint64_t Console::OutputSequence() {
  Console& console = Instance();
  const std::lock_guard guard(console.lock_);
  return console.outputSequence_;
}

std::string_view Console::ModeName() {
  static constexpr std::string_view kNames[] = {"", "lua", "luam", "log -f"};
  return kNames[Instance().state_.load()];
}

std::optional<std::string> Console::PreviousCommand(int index) {
  Console& console = Instance();
  const std::lock_guard guard(console.lock_);
  if (index < 0 || static_cast<size_t>(index) >= console.buffers_.m_history.size()) return std::nullopt;
  return console.buffers_.m_history[static_cast<size_t>(index)];
}

std::string Console::Complete(const std::string& partial) {
  Console& console = Instance();
  const std::lock_guard guard(console.commandsLock_);
  return console.m_commands.Complete(partial);
}

void Console::LogCallback(const std::string& message, const std::string& stackTrace, kiln::LogType type) {
  Console& console = Instance();
  // Only a trace that the entry brings, which is a script's: the native calls that led to the log, unnamed as they
  // are in a shipped build, would bury the message.
  const std::string trace = stackTrace.empty() ? std::string() : "\n" + EscapeMarkup(stackTrace);
  const std::string entry = fmt::format("<span class='{}'>{}{}</span>", TypeName(type), EscapeMarkup(message), trace);
  console.LogToFile(type == kiln::LogType::kLog ? EscapeMarkup(message) : entry, type);

  const std::string whole = message + stackTrace;
  std::string filterKey;
  {
    const std::lock_guard guard(console.lock_);
    filterKey = console.filterKey_;
  }
  if ((!filterKey.empty() && whole.find(filterKey) != std::string::npos) || CurrentState() == STATE_TAIL ||
      whole.find(EXCEPTION_KEY) != std::string::npos) {
    Log(entry);
  }
}

void Console::RegisterCommand(const std::string& name, const std::string& help, CommandAttribute::Handler callback,
                              bool runOnMainThread) {
  if (Trim(name).empty()) throw kiln::Error("Command String cannot be empty");
  Console& console = Instance();
  const std::lock_guard guard(console.commandsLock_);
  console.m_commands.Add({name, help, runOnMainThread, std::move(callback)});
}

void Console::SetMainThreadRunner(std::function<void(std::function<void()>)> runner) {
  Instance().mainThreadRunner_ = std::move(runner);
}

Console::State Console::CurrentState() { return static_cast<State>(Instance().state_.load()); }

void Console::SetLuaFilterKey(std::string key) {
  Console& console = Instance();
  const std::lock_guard guard(console.lock_);
  console.filterKey_ = std::move(key);
}

void Console::SetClock(std::string localNow) {
  Console& console = Instance();
  const std::lock_guard guard(console.lock_);
  console.clock_ = std::move(localNow);
}

std::string Console::EscapeMarkup(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

void Console::Append(std::deque<std::string>& buffer, std::string entry, size_t limit) {
  buffer.push_back(std::move(entry));
  while (buffer.size() > limit) buffer.pop_front();
}

void Console::LogToFile(const std::string& text, kiln::LogType type) {
  if (!files_) {
    const std::string stamp = kiln::Calendar::LocalNow().Format("yyyy_MM_dd_HH_mm_ss");
    const std::filesystem::path folder = kiln::Application::PersistentDataPath();
    const auto name = [&](std::string_view suffix) {
      return (folder / fmt::format("Kiln_{}{}.log", stamp, suffix)).string();
    };
    files_ = Files{name(""), name("_error"), name("_all"), name("_warning")};
  }
  const std::string line = fmt::format("\n{} : {}\n", kiln::Calendar::LocalNow().Format(), text);
  const auto append = [&](const std::string& file) { std::ofstream(file, std::ios::app | std::ios::binary) << line; };

  const std::lock_guard guard(lock_);
  Append(buffers_.m_kilnloga, line);
  append(files_->all);
  switch (type) {
    case kiln::LogType::kError:
    case kiln::LogType::kAssert:
    case kiln::LogType::kException:
      Append(buffers_.m_kilnloge, line);
      append(files_->error);
      break;
    case kiln::LogType::kWarning:
      Append(buffers_.m_kilnlogw, line);
      append(files_->warning);
      break;
    case kiln::LogType::kLog:
      Append(buffers_.m_kilnlog, line);
      append(files_->plain);
      break;
  }
}

void Console::RunOnMainThread(const std::function<void()>& work) {
  if (mainThreadRunner_) {
    mainThreadRunner_(work);
  } else {
    work();
  }
}

void Console::ShowBuffer(std::deque<std::string> Buffers::*buffer, const std::vector<std::string>& arguments) {
  // The count only limits what is shown, to the newest entries.
  const int count = ParseCount(arguments).value_or(kShownByDefault);
  if (count > static_cast<int>(MAX_LINES)) {
    Log(fmt::format("Only support {0} lines log, wanna more please download log", MAX_LINES));
  }
  std::deque<std::string> entries;
  {
    const std::lock_guard guard(lock_);
    entries = buffers_.*buffer;
  }
  const size_t shown = std::min(entries.size(), static_cast<size_t>(std::clamp(count, 0, int(MAX_LINES))));
  for (size_t i = entries.size() - shown; i < entries.size(); ++i) Log(entries[i]);
}

void Console::EnterLua(bool isMain, const std::vector<std::string>& arguments) {
  // Both runners are registered together, so either one missing means the start-up hook has not run.
  const ConsoleServer::TextAction game = ConsoleServer::FindCustomAction("enterlua");
  const ConsoleServer::TextAction main = ConsoleServer::FindCustomAction("enterluamain");
  if (!game) return Log("Lua callback not registered");
  if (!main) return Log("Lua main callback not registered");
  const ConsoleServer::TextAction& action = isMain ? main : game;

  if (!arguments.empty() && ToLower(arguments[0]) == "exit") {
    state_ = STATE_NONE;
    return Log(isMain ? ">>>>> exit lua main <<<<<" : ">>>>> exit lua <<<<<");
  }
  const State mode = isMain ? STATE_LUA_MAIN : STATE_LUA;
  if (arguments.empty()) {
    state_ = mode;
    return Log(isMain ? ">>>>> lua main <<<<<" : ">>>>> lua <<<<<");
  }
  state_ = mode;
  Log("DOString: " + EscapeMarkup(arguments[0]));
  try {
    action(arguments[0]);
  } catch (const std::exception& failure) {
    kiln::LogError("{}\n{}", failure.what(), kiln::StackTraceOf(failure));
  }
}

void Console::ListFiles(const std::string& folder, const std::vector<std::string>& ignored) {
  Visit(folder, true, [&](const std::filesystem::path& file) {
    const std::string path = file.string();
    const std::string lower = ToLower(path);
    for (const std::string& word : ignored) {
      if (!word.empty() && lower.find(ToLower(word)) != std::string::npos) return;
    }
    std::error_code failure;
    const double kilobytes = static_cast<double>(std::filesystem::file_size(file, failure)) / kBytesPerKilobyte;
    const std::string shown = EscapeMarkup(kiln::ToUtf8(kiln::ToUtf32(path)));
    // A file that the console serves links to its download by its full path, every byte of which the link encodes.
    const bool isServed = IsInside(file, kiln::Application::PersistentDataPath()) ||
                          IsInside(file, kiln::Application::TemporaryCachePath());
    const std::string link =
        isServed ? fmt::format("<a href=\"download/{}\">{}</a>", kiln::PercentEncode(path, "/"), shown) : shown;
    Log(fmt::format("{:->10.2f}KB - {}", failure ? 0.0 : kilobytes, link));
  });
}

void Console::LinkFile(const std::string& folder, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Log("A file path should be given!");
  const std::string wanted = ToLower(arguments[0]);
  std::optional<std::filesystem::path> found;
  Visit(folder, false, [&](const std::filesystem::path& file) {
    if (!found && ToLower(file.string()).find(wanted) != std::string::npos) found = file;
  });
  if (!found) return;
  Log("-> " + EscapeMarkup(DownloadPrefix() + kiln::PercentEncode(Relative(*found, folder), "/")));
}

void Console::CopyShippedFile(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Log("A file path should be given!");
  const std::string folder = kiln::Application::ShippedDataPath();
  const std::filesystem::path persistent = kiln::Application::PersistentDataPath();
  std::string relative;
  std::string bytes;
  if (folder.find("://") != std::string::npos) {
    // A shipped location that only the web loader reads cannot be searched: the name is the file's path in it.
    relative = arguments[0];
    if (!kiln::TryJoinInside(persistent, relative)) throw kiln::Error("\"{}\" leaves the persistent folder", relative);
    const std::shared_ptr<kiln::WebRequest> request = kiln::WebRequest::SendAndWait({.url = folder + "/" + relative});
    if (!request->Succeeded() || request->IsHttpError()) return;
    bytes = request->Text();
  } else {
    const std::string wanted = ToLower(arguments[0]);
    std::optional<std::filesystem::path> found;
    Visit(folder, true, [&](const std::filesystem::path& file) {
      if (!found && ToLower(file.string()).find(wanted) != std::string::npos) found = file;
    });
    if (!found) return;
    relative = Relative(*found, folder);
    std::ifstream input(*found, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
  }
  // The copy takes the shipped file's place under the persistent folder, so that the link leads to it.
  kiln::ReplaceFile(kiln::JoinInside(persistent, relative), bytes);
  Log("-> " + EscapeMarkup(DownloadPrefix() + kiln::PercentEncode(relative, "/")));
}

}  // namespace plumwick
