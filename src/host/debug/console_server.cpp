#include "host/debug/console_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <regex>
#include <thread>
#include <variant>

#include "host/debug/bounded_server.h"
#include "host/debug/console.h"
#include "host/debug/console_pages.h"
#include "kiln/system/application.h"
#include "kiln/system/calendar.h"
#include "kiln/system/error.h"
#include "kiln/system/files.h"
#include "kiln/system/main_thread.h"
#include "kiln/system/text.h"
#include "kiln/ui/canvas.h"
#include "kiln/ui/text/text.h"

namespace plumwick {
namespace {

constexpr size_t kBlockSize = 65536;
constexpr int kMostDecodings = 4;
constexpr std::chrono::seconds kLongestStart{5};

/// Enough that a second tab, or a browser's spare connections, never wait for each other, and that a few clients that
/// dawdle leave most of them free. One address holds no more than half of them: more than a browser opens to one host.
constexpr size_t kWorkers = 16;
/// How long an idle connection keeps its worker, and how long a client may pause while it sends.
constexpr time_t kKeepAliveSeconds = 1;
constexpr time_t kReadTimeoutSeconds = 2;
/// A request's head arrives whole within this time; its body within the grace and a second for every so many bytes.
constexpr BoundedServer::Limits kRequestLimits{.headTime = std::chrono::seconds(4),
                                               .bodyGrace = std::chrono::seconds(4),
                                               .slowestBodyRate = 16 * 1024,
                                               .mostPerClient = kWorkers / 2};

/// A command line sent as a request's body, which a line too long for an address is.
constexpr size_t kLongestLine = 1 << 20;
/// An upload never leaves the disk with less free than this.
constexpr uintmax_t kSpareBytes = uintmax_t{64} << 20;
/// How often an upload looks at the free space again as it writes: another upload, or the game, may be filling it too.
constexpr uintmax_t kSpaceCheckBytes = uintmax_t{1} << 20;
/// The longest name of one file or folder, in bytes.
constexpr size_t kLongestFileName = 255;
constexpr size_t kLongestUploadName = 4096;
/// The preferences' database and its journals, which are open while the app runs: a copy put in their place would be
/// lost under what the open database writes.
constexpr std::string_view kPreferencesFiles[] = {"preferences.db", "preferences.db-wal", "preferences.db-shm",
                                                  "preferences.db-journal"};

/// The header that proves a request comes from the console's own page, or from a client that asked for the token.
constexpr char kTokenHeader[] = "X-Console-Token";
constexpr size_t kTokenBytes = 32;

/// Extensions that the file route serves, with their content types, in the order of the route's pattern.
constexpr std::pair<std::string_view, std::string_view> kFileTypes[] = {
    {"js", "application/javascript"},
    {"json", "application/json"},
    {"meta", "application/json"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"png", "image/png"},
    {"css", "text/css"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"ico", "image/x-icon"},
    {"log", "text/html"},
    {"txt", "text/html"},
};
constexpr std::string_view kBinary = "application/octet-stream";
constexpr std::string_view kPlainText = "text/plain; charset=utf-8";

// The status label, at the top left of the screen.
constexpr kiln::Vector2 kLabelPlace{4, -3};
constexpr kiln::Vector2 kLabelSize{220, 30};
constexpr float kLabelFontSize = 18;
constexpr int kLabelSorting = 32500;

std::string_view ContentTypeOf(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  for (const auto& [known, type] : kFileTypes) {
    if (known == extension) return type;
  }
  return kBinary;
}

/// What a browser marks as sent by a page of another site. Plain clients send neither header.
bool IsFromAnotherSite(const httplib::Request& request) {
  const std::string site = kiln::ToLower(request.get_header_value("Sec-Fetch-Site"));
  if (!site.empty() && site != "same-origin" && site != "none") return true;
  const std::string origin = request.get_header_value("Origin");
  return !origin.empty() && origin != "http://" + request.get_header_value("Host");
}

std::string OwnName() {
  char name[256] = {};
  return gethostname(name, sizeof name - 1) == 0 ? kiln::ToLower(name) : std::string();
}

/// Whether the Host of a request names this device as only it can be named: an IP address, "localhost" or the
/// device's own name. Any other name may be a web page's own, bound to this address, that reaches in from a browser.
bool IsOwnHost(std::string_view host) {
  std::string name;
  if (host.starts_with('[')) {
    const size_t end = host.find(']');
    if (end == std::string_view::npos) return false;
    name = host.substr(1, end - 1);
    in6_addr address{};
    return inet_pton(AF_INET6, name.c_str(), &address) == 1;
  }
  name = kiln::ToLower(host.substr(0, host.find(':')));
  in_addr address{};
  if (inet_pton(AF_INET, name.c_str(), &address) == 1 || name == "localhost") return true;
  const std::string own = OwnName();
  return !own.empty() && (name == own || name == own + ".local");
}

/// `root`/`name`, or nothing when the name, or any decoding of it, would leave the root.
std::optional<std::filesystem::path> JoinRequested(const std::filesystem::path& root, std::string name) {
  std::optional<std::filesystem::path> joined = kiln::TryJoinInside(root, name);
  for (int i = 0; joined && i < kMostDecodings && name.find('%') != std::string::npos; ++i) {
    name = httplib::detail::decode_url(name, false);
    if (!kiln::TryJoinInside(root, name)) return std::nullopt;
  }
  return joined;
}

bool IsFile(const std::optional<std::filesystem::path>& path) {
  std::error_code failure;
  return path && std::filesystem::is_regular_file(*path, failure);
}

/// Random from the system's own source, which a page cannot guess: hex text.
std::string MakeToken() {
  unsigned char bytes[kTokenBytes];
  for (size_t filled = 0; filled < sizeof bytes;) {
    const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got < 0 && errno != EINTR) throw kiln::Error("the console cannot make its token: {}", strerror(errno));
    if (got > 0) filled += static_cast<size_t>(got);
  }
  std::string token;
  for (const unsigned char byte : bytes) token += fmt::format("{:02x}", byte);
  return token;
}

/// Takes as long for every wrong token, so that its time tells nothing of how much of it was right.
bool IsSameToken(std::string_view given, std::string_view token) {
  if (given.size() != token.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < token.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ token[i]);
  return difference == 0;
}

/// What an upload's name would write, or why it is refused.
std::variant<std::filesystem::path, std::string> UploadTarget(const std::filesystem::path& persistent,
                                                              std::string name) {
  std::erase(name, '\r');
  std::erase(name, '\n');
  if (name.empty()) return std::string("Refused: the upload names no file (its field \"filename\" is empty)");
  for (const std::string& piece : kiln::Split(kiln::ReplaceAll(name, "\\", "/"), "/")) {
    if (piece.size() > kLongestFileName) {
      return fmt::format(
          "Refused: a name in the path is longer than the {} bytes that a file's or a folder's name may "
          "have",
          kLongestFileName);
    }
  }
  const std::optional<std::filesystem::path> target = JoinRequested(persistent, name);
  if (!target) return std::string("Refused: the name leaves the persistent folder");
  std::error_code failure;
  if (std::filesystem::is_directory(*target, failure)) {
    return fmt::format("Refused: {} is a folder of the persistent folder, which a file cannot replace", name);
  }
  for (const std::string_view open : kPreferencesFiles) {
    if (target->lexically_normal() == (persistent / open).lexically_normal()) {
      return fmt::format(
          "Refused: {} is the preferences' database, open while the app runs, which would write over an uploaded "
          "copy; change preferences with the commands as and cp",
          open);
    }
  }
  return *target;
}

/// A file being uploaded, among the persistent folder's files so that moving it into place is a rename. It is removed
/// unless it was moved.
class Draft {
 public:
  explicit Draft(const std::filesystem::path& folder)
      : path_(folder / (".upload-" + MakeToken().substr(0, 16) + ".draft~")) {}
  Draft(const Draft&) = delete;
  ~Draft() {
    if (descriptor_ >= 0) close(descriptor_);
    std::error_code ignored;
    if (!isForgotten_) std::filesystem::remove(path_, ignored);
  }

  void Write(const char* data, size_t length) {
    if (descriptor_ < 0) descriptor_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor_ < 0) Fail("create");
    while (length > 0) {
      const ssize_t done = ::write(descriptor_, data, length);
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) Fail("write");
      data += done;
      length -= static_cast<size_t>(done);
    }
  }

  /// On the disk, so that moving it into place waits for nothing. An empty file is made too.
  void Finish() {
    Write(nullptr, 0);
    if (fsync(descriptor_) != 0) Fail("sync");
    close(std::exchange(descriptor_, -1));
  }

  const std::filesystem::path& Path() const { return path_; }
  void Forget() { isForgotten_ = true; }

 private:
  [[noreturn]] void Fail(const char* verb) const {
    throw kiln::Error("cannot {} {}: {}", verb, path_.string(), std::generic_category().message(errno));
  }

  std::filesystem::path path_;
  int descriptor_ = -1;
  bool isForgotten_ = false;
};

}  // namespace

/// One request being answered.
struct RequestContext {
  const httplib::Request& request;
  httplib::Response& response;
  /// A body that is not read yet: every body but a GET's, which is never more than small.
  const httplib::ContentReader* reader;
  std::smatch match;
  /// Whether the body was read to its end, which leaves the connection ready for the next request.
  bool hasReadBody = false;
  bool pass = false;
  std::string path;
  int32_t currentRoute = 0;

  void AnswerText(const std::string& text, std::string_view contentType = kPlainText) {
    response.status = 200;
    if (!text.empty()) response.set_content(text, std::string(contentType));
  }

  void AnswerError(int status, const std::string& text) {
    response.status = status;
    response.set_content(text, std::string(kPlainText));
  }

  /// The body as text, or nothing when it is longer than `limit`.
  std::optional<std::string> ReadBody(size_t limit) {
    if (!reader) return request.body.size() <= limit ? std::optional(request.body) : std::nullopt;
    std::string body;
    hasReadBody = (*reader)([&](const char* data, size_t length) {
      body.append(data, length);
      return body.size() <= limit;
    });
    if (!hasReadBody) return std::nullopt;
    return body;
  }
};

struct RouteAttribute {
  std::regex path;
  std::regex method;
  bool runsOnMainThread;
  /// Runs a command or Lua, writes a file or changes the console: only with the token of this start.
  bool needsToken;
  std::function<void(RequestContext&)> handler;
};

/// A piece of work that a request waits for the main thread to run.
struct Pending {
  ConsoleServer::Action action;
  bool isDone = false;
  bool hasRun = false;
};

/// What the listener thread and the main thread share, each under `lock`.
struct ConsoleServer::Shared {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Pending>> queue;
  bool isStopping = false;
  std::map<std::string, TextAction> customActions;
  std::atomic<int> port = kDefaultPort;
  /// In bytes; 0 leaves only the free space.
  std::atomic<uintmax_t> uploadLimit = 0;
  std::filesystem::path fileRoot;
  std::filesystem::path cacheRoot;
  std::unique_ptr<Listener> listener;

  /// The queued action that the main thread is running, and whether the listener closes once it has run.
  std::shared_ptr<Pending> running;
  bool closesAfterRunning = false;

  /// On the main thread, in the component's frame.
  void RunQueued() {
    for (;;) {
      {
        const std::lock_guard guard(lock);
        if (queue.empty()) return;
        running = queue.front();
        queue.pop_front();
      }
      kiln::Guarded(running->action);
      {
        const std::lock_guard guard(lock);
        running->isDone = true;
        running->hasRun = true;
      }
      changed.notify_all();
      running = nullptr;
      if (std::exchange(closesAfterRunning, false)) Close();
    }
  }

  /// Gives back every caller that waits for an action still queued, unanswered, and drops those actions. Until
  /// `Reopen`, no one waits.
  void ReleaseWaiting() {
    {
      const std::lock_guard guard(lock);
      isStopping = true;
      for (const std::shared_ptr<Pending>& pending : queue) pending->isDone = true;
      queue.clear();
    }
    changed.notify_all();
  }

  bool IsStopping() {
    const std::lock_guard guard(lock);
    return isStopping;
  }

  void Reopen() {
    const std::lock_guard guard(lock);
    isStopping = false;
    closesAfterRunning = false;
  }

  /// Releases the waiting and closes the listener. Called by a queued action, it closes once that action has run: the
  /// request that waits for it is answered first, so that closing never waits for itself.
  void Close();

  /// Whether the action ran: a stop drops what waits.
  bool Invoke(const Action& action) {
    if (kiln::IsMainThread()) return kiln::Guarded(action), true;
    auto pending = std::make_shared<Pending>(Pending{action});
    std::unique_lock guard(lock);
    if (isStopping) return false;
    queue.push_back(pending);
    changed.wait(guard, [&] { return pending->isDone; });
    return pending->hasRun;
  }

  void InvokeAsync(Action action) {
    if (kiln::IsMainThread()) return kiln::Guarded(action), void();
    const std::lock_guard guard(lock);
    queue.push_back(std::make_shared<Pending>(Pending{std::move(action)}));
  }

  TextAction FindAction(const std::string& key) {
    const std::lock_guard guard(lock);
    const auto found = customActions.find(key);
    return found == customActions.end() ? TextAction() : found->second;
  }
};

namespace {

/// The shared state of the one console server of this run.
struct ServerState {
  std::shared_ptr<ConsoleServer::Shared> shared = std::make_shared<ConsoleServer::Shared>();
  kiln::Ref<ConsoleServer> instance;
};

}  // namespace

/// The HTTP side: the listener, its thread and the routes.
class ConsoleServer::Listener {
 public:
  explicit Listener(Shared& shared) : shared_(shared), token_(MakeToken()) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server_.set_keep_alive_timeout(kKeepAliveSeconds);
    server_.set_read_timeout(kReadTimeoutSeconds, 0);
    // One port for both kinds of address; and a port in use is refused, not shared.
    server_.set_socket_options([](socket_t socket) {
      const int yes = 1, no = 0;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
    });
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
      Handle(request, response, nullptr);
    };
    // A body is read by the route that wants it, as it arrives, and by no other.
    const auto handleBody = [this](const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& reader) { Handle(request, response, &reader); };
    server_.Get(".*", handle);
    server_.Options(".*", handle);
    server_.Post(".*", handleBody);
    server_.Put(".*", handleBody);
    server_.Delete(".*", handleBody);
    server_.Patch(".*", handleBody);
    AddRoutes();
  }

  ~Listener() { Stop(); }

  /// Gives the port, which for 0 is any free one. Every interface, the IPv6 ones too where the device has them.
  int Start(int port) {
    int bound = Bind("::", port);
    if (bound <= 0) bound = Bind("0.0.0.0", port);
    if (bound <= 0) throw kiln::Error("the console cannot listen on port {}", port);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // So that a start has really started when it returns.
    const auto deadline = std::chrono::steady_clock::now() + kLongestStart;
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return bound;
  }

  void Stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  bool IsRunning() const { return server_.is_running() && thread_.joinable(); }

 private:
  int Bind(const std::string& address, int port) {
    if (port == 0) return server_.bind_to_any_port(address);
    return server_.bind_to_port(address, port) ? port : -1;
  }

  void AddRoutes() {
    std::string extensions;
    for (const auto& [extension, type] : kFileTypes)
      extensions += (extensions.empty() ? "" : "|") + std::string(extension);
    const auto route = [this](std::string path, std::string method, bool onMain, bool needsToken, auto handler) {
      routes_.push_back({std::regex(path, std::regex::icase), std::regex(method), onMain, needsToken, handler});
    };
    const bool isPacked = shared_.fileRoot.string().find("://") != std::string::npos;
    route("^/console/out$", "(GET|HEAD)", false, false, [](RequestContext& context) {
      // So that the page sees a change of a full buffer, whose length stays the same, and the mode of every tab.
      context.response.set_header("X-Console-Sequence", std::to_string(Console::OutputSequence()));
      context.response.set_header("X-Console-Mode", std::string(Console::ModeName()));
      context.AnswerText(Console::Output());
    });
    route("^/console/token$", "(GET|HEAD)", false, false, [this](RequestContext& context) {
      // The host check keeps other names of this address out, and no other site's page can read an answer of this
      // origin: the console's pages and plain clients can, and nobody else.
      context.response.set_header("Cache-Control", "no-store");
      context.response.set_header("Cross-Origin-Resource-Policy", "same-origin");
      context.response.set_header("X-Content-Type-Options", "nosniff");
      context.AnswerText(token_);
    });
    route("^/upload$", "POST", false, true, [this](RequestContext& context) { Upload(context); });
    route("^/console/run$", "(GET|HEAD|POST)", false, true, [](RequestContext& context) {
      const std::string host = context.request.get_header_value("Host");
      if (context.request.method == "POST") {
        // The line as it stands, of any length.
        const std::optional<std::string> line = context.ReadBody(kLongestLine);
        if (!line) return context.AnswerError(413, fmt::format("Refused: a line is at most {} bytes", kLongestLine));
        Console::Run(*line, host);
      } else if (context.request.has_param("command")) {
        // The page encodes the line twice.
        // A "+" that survives the first decoding was typed as one.
        Console::Run(httplib::detail::decode_url(context.request.get_param_value("command"), false), host);
      }
      context.response.status = 200;
      context.response.set_header("X-Console-Mode", std::string(Console::ModeName()));
    });
    route("^/console/commandHistory$", "(GET|HEAD)", false, false, [](RequestContext& context) {
      context.response.status = 200;
      const std::string index = context.request.get_param_value("index");
      char* end = nullptr;
      const long number = std::strtol(index.c_str(), &end, 10);
      if (index.empty() || *end != '\0' || number < 0 || number > static_cast<long>(Console::MAX_HISTORY)) return;
      if (const std::optional<std::string> entry = Console::PreviousCommand(static_cast<int>(number))) {
        context.AnswerText(*entry);
      }
    });
    // Completion logs the candidates, which changes the output.
    route("^/console/complete$", "(GET|HEAD)", false, true, [](RequestContext& context) {
      context.AnswerText(Console::Complete(context.request.get_param_value("command")));
    });
    route("^/download/", "(GET|HEAD)", isPacked, false, [this](RequestContext& context) { SendFile(context, true); });
    route("^/(.*\\.(" + extensions + "))$", "(GET|HEAD)", isPacked, false,
          [this](RequestContext& context) { SendFile(context, false); });
  }

  void Handle(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader* reader) {
    RequestContext context{request, response, reader};
    Route(context);
    // What is left of a body would be read as the next request.
    if (reader && !context.hasReadBody) BoundedServer::CloseAfterAnswer();
  }

  void Route(RequestContext& context) {
    const httplib::Request& request = context.request;
    httplib::Response& response = context.response;
    if (!IsOwnHost(request.get_header_value("Host"))) {
      return context.AnswerError(403, "Forbidden: the console answers only the names of its own device");
    }
    if (IsFromAnotherSite(request))
      return context.AnswerError(403, "Forbidden: the console answers only its own pages");
    context.path = request.path == "/" ? "/index.html" : request.path;
    try {
      for (; context.currentRoute < static_cast<int32_t>(routes_.size()); ++context.currentRoute) {
        const RouteAttribute& route = routes_[static_cast<size_t>(context.currentRoute)];
        if (!std::regex_search(context.path, context.match, route.path) ||
            !std::regex_match(request.method, route.method)) {
          continue;
        }
        if (route.needsToken && !IsSameToken(request.get_header_value(kTokenHeader), token_)) {
          return context.AnswerError(
              403, fmt::format("Forbidden: this needs the console's token in the header {}, which the console's own "
                               "page sends; a plain client reads it from /console/token",
                               kTokenHeader));
        }
        context.pass = false;
        if (route.runsOnMainThread) {
          if (!shared_.Invoke([&] { route.handler(context); })) throw ConsoleStopped("the console is stopping");
        } else {
          route.handler(context);
        }
        if (!context.pass) return;
      }
      context.AnswerError(404, "Not Found");
    } catch (const ConsoleStopped&) {
      // Whatever a handler had answered, the work it waited for never ran.
      response = httplib::Response();
      context.AnswerError(503, "The console is stopping: this did not run");
    } catch (const std::exception& failure) {
      std::string text = failure.what();
      std::replace_if(
          text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
      context.AnswerError(500, "Fatal error:" + text);
      kiln::Log::Write(kiln::LogType::kException, failure.what(), kiln::StackTraceOf(failure));
    }
  }

  /// The console's listings show full paths, which its page links as "/download//full/path": one inside the
  /// persistent or the cache folder names its file there.
  std::string WithoutRoot(const std::string& requested) const {
    if (!requested.starts_with('/')) return requested;
    const std::filesystem::path full = std::filesystem::path(requested).lexically_normal();
    for (const std::filesystem::path& root : {shared_.fileRoot, shared_.cacheRoot}) {
      const std::filesystem::path inside = full.lexically_relative(root.lexically_normal());
      if (!inside.empty() && *inside.begin() != ".." && inside != ".") return inside.generic_string();
    }
    return requested;
  }

  void SendFile(RequestContext& context, bool isDownload) {
    const std::string relative =
        isDownload ? WithoutRoot(context.path.substr(context.match.length(0))) : context.match[1].str();
    std::optional<std::filesystem::path> file = JoinRequested(shared_.fileRoot, relative);
    if (!IsFile(file)) file = JoinRequested(shared_.cacheRoot, relative);
    const std::string contentType(isDownload ? kBinary : ContentTypeOf(relative));
    if (IsFile(file)) return Stream(context, *file, contentType, isDownload);

    const std::optional<std::string_view> page = FindConsolePage(std::filesystem::path(relative).filename().string());
    if (page) {
      context.response.status = 200;
      context.response.set_content(std::string(*page), contentType);
      return;
    }
    context.pass = true;
  }

  static void Stream(RequestContext& context, const std::filesystem::path& file, const std::string& contentType,
                     bool isDownload) {
    std::error_code failure;
    const uintmax_t length = std::filesystem::file_size(file, failure);
    if (failure) throw kiln::Error("{} cannot be read", file.filename().string());
    if (isDownload) {
      context.response.set_header("Content-disposition",
                                  fmt::format("attachment; filename={}", file.filename().string()));
    }
    context.response.status = 200;
    auto input = std::make_shared<std::ifstream>(file, std::ios::binary);
    context.response.set_content_provider(length, contentType,
                                          [input](size_t offset, size_t wanted, httplib::DataSink& sink) {
                                            std::string block(std::min(wanted, kBlockSize), '\0');
                                            input->seekg(static_cast<std::streamoff>(offset));
                                            input->read(block.data(), static_cast<std::streamsize>(block.size()));
                                            if (input->gcount() <= 0) return false;
                                            sink.write(block.data(), static_cast<size_t>(input->gcount()));
                                            std::this_thread::yield();
                                            return true;
                                          });
  }

  /// The bytes that the disk of `folder` has free beyond what is kept free; 0 when it cannot say.
  static uintmax_t SpareSpace(const std::filesystem::path& folder) {
    std::error_code failure;
    const std::filesystem::space_info space = std::filesystem::space(folder, failure);
    const uintmax_t available = failure ? 0 : space.available;
    return available > kSpareBytes ? available - kSpareBytes : 0;
  }

  /// The most that an upload may write, and what sets it.
  std::pair<uintmax_t, std::string> UploadBudget(const std::filesystem::path& folder) const {
    std::pair<uintmax_t, std::string> budget{SpareSpace(folder),
                                             fmt::format("the free space, less {} MB kept free", kSpareBytes >> 20)};
    const uintmax_t limit = shared_.uploadLimit;
    if (limit > 0 && limit < budget.first) budget = {limit, "the console's upload limit"};
    return budget;
  }

  /// The file arrives into a draft in the persistent folder as it is read, on this thread: only its move into place,
  /// and the unzip callback, are the main thread's. Too large a file is refused before it fills the disk.
  void Upload(RequestContext& context) {
    const std::filesystem::path persistent = shared_.fileRoot;
    const auto [budget, setBy] = UploadBudget(persistent);
    const auto refuseSize = [&, budget = budget, setBy = setBy](uintmax_t size) {
      context.AnswerError(413, fmt::format("Refused: the upload of {} bytes is more than the {} bytes that {} allows",
                                           size, budget, setBy));
    };
    const std::string declared = context.request.get_header_value("Content-Length");
    if (!declared.empty() && std::strtoull(declared.c_str(), nullptr, 10) > budget) {
      return refuseSize(std::strtoull(declared.c_str(), nullptr, 10));
    }
    if (!context.reader) return context.AnswerError(400, "Refused: the upload has no body");

    Draft draft(persistent);
    std::string name, part, failure;
    std::optional<std::string> refusal;
    bool hasFile = false, isDiskFull = false;
    uintmax_t written = 0, nextSpaceCheck = kSpaceCheckBytes;
    const bool isWhole = context.hasReadBody = (*context.reader)(
        [&](const httplib::MultipartFormData& header) {
          // Only the first file part is the file.
          part = header.name == "file" && hasFile ? std::string() : header.name;
          hasFile = hasFile || part == "file";
          // A name that came first and is refused ends the upload before its file is read.
          if (part == "file" && !name.empty()) {
            const std::variant<std::filesystem::path, std::string> target = UploadTarget(persistent, name);
            if (const std::string* refused = std::get_if<std::string>(&target)) refusal = *refused;
          }
          return !refusal;
        },
        [&](const char* data, size_t length) {
          if (part == "filename") {
            name.append(data, length);
            return name.size() <= kLongestUploadName;
          }
          if (part != "file") return true;
          written += length;
          if (written > budget) return false;
          if (written >= nextSpaceCheck) {
            nextSpaceCheck = written + kSpaceCheckBytes;
            isDiskFull = SpareSpace(persistent) < kSpaceCheckBytes;
            if (isDiskFull) return false;
          }
          try {
            draft.Write(data, length);
          } catch (const std::exception& writing) {
            failure = writing.what();
            return false;
          }
          return true;
        });
    if (written > budget) return refuseSize(written);
    if (isDiskFull) {
      return context.AnswerError(
          413,
          fmt::format("Refused: the disk filled up to the {} MB kept free while the upload arrived, after {} bytes",
                      kSpareBytes >> 20, written));
    }
    if (refusal) return context.AnswerError(400, *refusal);
    if (!failure.empty()) return context.AnswerError(500, "The upload could not be written: " + failure);
    if (!isWhole && shared_.IsStopping()) throw ConsoleStopped("the console is stopping");
    if (!isWhole) return context.AnswerError(400, "Refused: the upload did not arrive whole");
    const std::variant<std::filesystem::path, std::string> target = UploadTarget(persistent, name);
    if (const std::string* refused = std::get_if<std::string>(&target)) return context.AnswerError(400, *refused);
    if (!hasFile) return context.AnswerError(400, "Refused: the upload holds no file (its field \"file\")");
    draft.Finish();

    const std::filesystem::path& file = std::get<std::filesystem::path>(target);
    const bool ran = shared_.Invoke([&] {
      try {
        kiln::PromoteFile(draft.Path(), file);
        draft.Forget();
        std::string answer = "Received successfully: " + file.string();
        if (kiln::ToLower(name).ends_with(".zip")) {
          const TextAction unzip = shared_.FindAction("unzip");
          if (!unzip) return context.AnswerText(answer + "\nunzip callback not registered: it stays as it came");
          const std::string result = unzip(file.string() + "," + persistent.string());
          kiln::LogError("--->{}", result);
          if (kiln::ToLower(result) == "false") return context.AnswerError(400, "unzip failed");
        }
        context.AnswerText(answer);
      } catch (const std::exception& storing) {
        context.AnswerError(400, std::string(storing.what()) + "\n" + kiln::StackTraceOf(storing));
      }
    });
    if (!ran) throw ConsoleStopped("the console is stopping");
  }

  Shared& shared_;
  BoundedServer server_{kRequestLimits};
  std::thread thread_;
  std::vector<RouteAttribute> routes_;
  /// Made at each start, never logged.
  const std::string token_;
};

void ConsoleServer::Shared::Close() {
  ReleaseWaiting();
  if (running) {
    closesAfterRunning = true;
    return;
  }
  listener.reset();
  Reopen();
}

kiln::Ref<ConsoleServer> ConsoleServer::Instance() {
  ServerState& state = kiln::Service<ServerState>();
  if (state.instance) return state.instance;
  if (const kiln::Ref<ConsoleServer> found = kiln::SceneObject::FindOfType<ConsoleServer>()) return found;
  return kiln::SceneObject::Create("ConsoleServer")->AddComponent<ConsoleServer>();
}

void ConsoleServer::OnCreate() {
  ServerState& state = kiln::Service<ServerState>();
  if (!state.instance) state.instance = this;
  shared_ = state.shared;
  shared_->fileRoot = kiln::Application::PersistentDataPath();
  shared_->cacheRoot = kiln::Application::TemporaryCachePath();
  Object().KeepAcrossScenes();
  Console::SetMainThreadRunner([shared = shared_](std::function<void()> work) {
    if (!shared->Invoke(work)) throw ConsoleStopped("the console is stopping");
  });
}

void ConsoleServer::StartServer(int port, bool isRegisterLogCallback) {
  if (port < 0 || port > kHighestPort) {
    throw kiln::Error("the console's port {} is not one of 1 to {} (or 0 for any free one)", port, kHighestPort);
  }
  // Also keeps a listener that a Stop earlier in the same action would close.
  shared_->Reopen();
  if (!shared_->listener) {
    auto listener = std::make_unique<Listener>(*shared_);
    mPort = listener->Start(port);
    // The port bound, which for 0 is the only way to learn it.
    kiln::LogInfo("Starting Console Server on port : {}", mPort);
    shared_->port = mPort;
    shared_->listener = std::move(listener);
  }
  if (mRegisterLogCallback) kiln::Log::OnEntry().Remove(this);
  mRegisterLogCallback = isRegisterLogCallback;
  if (isRegisterLogCallback) {
    kiln::Log::OnEntry().Add(
        this, [](const kiln::LogEntry& entry) { Console::LogCallback(entry.message, entry.stackTrace, entry.type); });
  }
}

void ConsoleServer::Stop() {
  kiln::Guarded([&] {
    kiln::LogInfo("Stop listening at :{}", mPort);
    if (mRegisterLogCallback) kiln::Log::OnEntry().Remove(this);
    mRegisterLogCallback = false;
    shared_->Close();
  });
}

void ConsoleServer::AddLuaStartAction(TextAction mainaction, TextAction action, std::string filterKey) {
  {
    const std::lock_guard guard(shared_->lock);
    if (action) shared_->customActions["enterlua"] = std::move(action);
    shared_->customActions["enterluamain"] = std::move(mainaction);
  }
  Console::SetLuaFilterKey(std::move(filterKey));
}

void ConsoleServer::SetUploadLimit(uintmax_t bytes) { shared_->uploadLimit = bytes; }

void ConsoleServer::AddCustomAction(const std::string& key, TextAction action) {
  const std::lock_guard guard(shared_->lock);
  shared_->customActions[key] = std::move(action);
}

namespace {

/// The server's state, from any thread: it is made on the main thread before any other thread can ask for it.
ConsoleServer::Shared& SharedState() {
  ServerState* state = kiln::FindService<ServerState>();
  if (!state) throw kiln::Error("there is no console server to run work on the main thread");
  return *state->shared;
}

}  // namespace

void ConsoleServer::Invoke(const Action& action) {
  if (kiln::IsMainThread()) return kiln::Guarded(action), void();
  SharedState().Invoke(action);
}

void ConsoleServer::InvokeAsync(Action action) {
  if (kiln::IsMainThread()) return kiln::Guarded(action), void();
  SharedState().InvokeAsync(std::move(action));
}

bool ConsoleServer::isStarted() const { return shared_ && shared_->listener; }

bool ConsoleServer::isRunning() const { return isStarted() && shared_->listener->IsRunning(); }

ConsoleServer::TextAction ConsoleServer::FindCustomAction(const std::string& key) {
  return kiln::Service<ServerState>().shared->FindAction(key);
}

std::string ConsoleServer::CurrentIP() {
  ifaddrs* addresses = nullptr;
  if (getifaddrs(&addresses) != 0) return "localhost";
  std::string found;
  for (const ifaddrs* entry = addresses; entry && found.empty(); entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
    kiln::LogInfo("IP=> {}", text);
    const std::string_view address = text;
    if (address.starts_with("10.") || address.starts_with("192.") || address.starts_with("172.")) found = text;
  }
  freeifaddrs(addresses);
  return found.empty() ? "localhost" : found;
}

int ConsoleServer::CurrentPort() { return kiln::Service<ServerState>().shared->port; }

void ConsoleServer::OnUpdate() {
  Console::SetClock(kiln::Calendar::LocalNow().Format());
  shared_->RunQueued();
  ShowStatus();
}

/// "Running" or "Stopped" in the corner while there is a listener, white with a dark edge so that it reads on anything.
void ConsoleServer::ShowStatus() {
  if (!statusLabel_ && isStarted()) {
    const kiln::Ref<kiln::SceneObject> label = kiln::SceneObject::Create("ConsoleServerStatus", &GetTransform());
    label->AddComponent<kiln::Canvas>([](kiln::Canvas& canvas) {
      canvas.overrideSorting = true;
      canvas.sortingOrder = kLabelSorting;
      canvas.receivesPointers = false;
    });
    const kiln::Ref<kiln::SceneObject> line = kiln::SceneObject::Create("Text", &label->GetTransform());
    kiln::UiRect& rect = kiln::UiRect::Of(*line);
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({0, 1});
    rect.SetPivot({0, 1});
    rect.SetSizeDelta(kLabelSize);
    rect.SetAnchoredPosition(kLabelPlace);
    statusLabel_ = line->AddComponent<kiln::Text>([](kiln::Text& text) {
      text.fontSize = kLabelFontSize;
      text.alignment = kiln::TextAlignment::kTopLeft;
      text.outlineWidth = 1;
      text.outlineColor = kiln::Color::Black();
      text.raycastTarget = false;
    });
  }
  if (!statusLabel_) return;
  statusLabel_->Object().GetTransform().Parent()->Object().SetActive(isStarted());
  const std::string status = std::string("Console Server ：") + (isRunning() ? "Running" : "Stopped");
  if (statusLabel_->text != status) {
    statusLabel_->text = status;
    statusLabel_->MarkDirty();
  }
}

void ConsoleServer::OnTeardown() {
  ServerState& state = kiln::Service<ServerState>();
  if (state.instance.Get() != this) return;
  Stop();
  // No frame of this component will run what is queued any more.
  shared_->ReleaseWaiting();
  state.instance = nullptr;
}

void ConsoleServer::Describe(kiln::Class<ConsoleServer>& c) {
  c.Field("mPort", &ConsoleServer::mPort, kSaved | kScript)
      .Field("mRegisterLogCallback", &ConsoleServer::mRegisterLogCallback)
      .StaticProperty("Instance", &ConsoleServer::Instance)
      .Property("IP", &ConsoleServer::IP)
      .Property("Port", &ConsoleServer::Port)
      .Property("isStarted", &ConsoleServer::isStarted)
      .Property("isRunning", &ConsoleServer::isRunning)
      .Method("StartServer", &ConsoleServer::StartServer)
      .Names({"port", "isRegisterLogCallback"})
      .Method("Stop", &ConsoleServer::Stop);
}

KILN_CLASS(ConsoleServer);

}  // namespace plumwick
