#include "host/debug/console_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <regex>
#include <thread>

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

/// Enough that a second tab, or a browser's spare connections, never wait for each other.
constexpr size_t kWorkers = 8;
/// How long an idle connection keeps its worker, and how long a request may take to arrive.
constexpr time_t kKeepAliveSeconds = 1;
constexpr time_t kReadTimeoutSeconds = 2;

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
constexpr std::string_view kPlainText = "text/plain";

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

}  // namespace

/// One request being answered.
struct RequestContext {
  const httplib::Request& request;
  httplib::Response& response;
  std::smatch match;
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
};

struct RouteAttribute {
  std::regex path;
  std::regex method;
  bool runsOnMainThread;
  std::function<void(RequestContext&)> handler;
};

/// A piece of work that a request waits for the main thread to run.
struct Pending {
  ConsoleServer::Action action;
  bool isDone = false;
};

/// What the listener thread and the main thread share, each under `lock`.
struct ConsoleServer::Shared {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Pending>> queue;
  bool isStopping = false;
  std::map<std::string, TextAction> customActions;
  std::atomic<int> port = kDefaultPort;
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

  void Reopen() {
    const std::lock_guard guard(lock);
    isStopping = false;
    closesAfterRunning = false;
  }

  /// Releases the waiting and closes the listener. Called by a queued action, it closes once that action has run: the
  /// request that waits for it is answered first, so that closing never waits for itself.
  void Close();

  void Invoke(const Action& action) {
    if (kiln::IsMainThread()) return kiln::Guarded(action), void();
    auto pending = std::make_shared<Pending>(Pending{action});
    std::unique_lock guard(lock);
    if (isStopping) return;
    queue.push_back(pending);
    changed.wait(guard, [&] { return pending->isDone; });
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
  explicit Listener(Shared& shared) : shared_(shared) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server_.set_keep_alive_timeout(kKeepAliveSeconds);
    server_.set_read_timeout(kReadTimeoutSeconds, 0);
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
      Handle(request, response);
    };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    server_.Put(".*", handle);
    server_.Delete(".*", handle);
    server_.Patch(".*", handle);
    server_.Options(".*", handle);
    AddRoutes();
  }

  ~Listener() { Stop(); }

  /// Gives the port, which for 0 is any free one.
  int Start(int port) {
    const int bound = port == 0                               ? server_.bind_to_any_port("0.0.0.0")
                      : server_.bind_to_port("0.0.0.0", port) ? port
                                                              : -1;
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
  void AddRoutes() {
    std::string extensions;
    for (const auto& [extension, type] : kFileTypes)
      extensions += (extensions.empty() ? "" : "|") + std::string(extension);
    const auto route = [this](std::string path, std::string method, bool onMain, auto handler) {
      routes_.push_back({std::regex(path, std::regex::icase), std::regex(method), onMain, handler});
    };
    const bool isPacked = shared_.fileRoot.string().find("://") != std::string::npos;
    route("^/console/out$", "(GET|HEAD)", false,
          [](RequestContext& context) { context.AnswerText(Console::Output()); });
    route("^/upload$", "POST", true, [this](RequestContext& context) { Upload(context); });
    route("^/console/run$", "(GET|HEAD)", false, [](RequestContext& context) {
      // The page encodes the line twice.
      // A "+" that survives the first decoding was typed as one.
      if (context.request.has_param("command")) {
        Console::Run(httplib::detail::decode_url(context.request.get_param_value("command"), false),
                     context.request.get_header_value("Host"));
      }
      context.response.status = 200;
    });
    route("^/console/commandHistory$", "(GET|HEAD)", false, [](RequestContext& context) {
      context.response.status = 200;
      const std::string index = context.request.get_param_value("index");
      char* end = nullptr;
      const long number = std::strtol(index.c_str(), &end, 10);
      if (index.empty() || *end != '\0' || number < 0 || number > static_cast<long>(Console::MAX_HISTORY)) return;
      if (const std::optional<std::string> entry = Console::PreviousCommand(static_cast<int>(number))) {
        context.AnswerText(*entry);
      }
    });
    route("^/console/complete$", "(GET|HEAD)", false, [](RequestContext& context) {
      context.AnswerText(Console::Complete(context.request.get_param_value("command")));
    });
    route("^/download/", "(GET|HEAD)", isPacked, [this](RequestContext& context) { SendFile(context, true); });
    route("^/(.*\\.(" + extensions + "))$", "(GET|HEAD)", isPacked,
          [this](RequestContext& context) { SendFile(context, false); });
  }

  void Handle(const httplib::Request& request, httplib::Response& response) {
    if (!IsOwnHost(request.get_header_value("Host"))) {
      response.status = 403;
      response.set_content("Forbidden: the console answers only the names of its own device", std::string(kPlainText));
      return;
    }
    if (IsFromAnotherSite(request)) {
      response.status = 403;
      response.set_content("Forbidden: the console answers only its own pages", std::string(kPlainText));
      return;
    }
    RequestContext context{request, response};
    context.path = request.path == "/" ? "/index.html" : request.path;
    try {
      for (; context.currentRoute < static_cast<int32_t>(routes_.size()); ++context.currentRoute) {
        const RouteAttribute& route = routes_[static_cast<size_t>(context.currentRoute)];
        if (!std::regex_search(context.path, context.match, route.path) ||
            !std::regex_match(request.method, route.method)) {
          continue;
        }
        context.pass = false;
        if (route.runsOnMainThread) {
          response.status = 503;
          response.set_content("The console is stopping", std::string(kPlainText));
          shared_.Invoke([&] { route.handler(context); });
        } else {
          route.handler(context);
        }
        if (!context.pass) return;
      }
      response.status = 404;
      response.set_content("Not Found", std::string(kPlainText));
    } catch (const std::exception& failure) {
      response.status = 500;
      std::string text = failure.what();
      std::replace_if(
          text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
      response.set_content("Fatal error:" + text, std::string(kPlainText));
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

  /// On the main thread.
  void Upload(RequestContext& context) {
    try {
      const httplib::Request& request = context.request;
      std::string name;
      if (request.has_file("filename")) {
        name = request.get_file_value("filename").content;
        std::erase(name, '\r');
        std::erase(name, '\n');
      }
      const std::filesystem::path persistent = kiln::Application::PersistentDataPath();
      std::optional<std::filesystem::path> target;
      if (!name.empty()) {
        target = JoinRequested(persistent, name);
        if (!target) return context.AnswerError(400, "Refused: the name leaves the persistent folder");
      }
      if (target && request.has_file("file")) kiln::ReplaceFile(*target, request.get_file_value("file").content);
      const std::string shown = target ? target->string() : persistent.string() + "/";
      if (kiln::ToLower(name).ends_with(".zip")) {
        const TextAction unzip = shared_.FindAction("unzip");
        if (!unzip) return context.AnswerText("unzip callback not registered");
        const std::string result = unzip(shown + "," + persistent.string());
        kiln::LogError("--->{}", result);
        if (kiln::ToLower(result) == "false") return context.AnswerError(400, "unzip failed");
      }
      context.AnswerText("Received successfully: " + shown);
    } catch (const std::exception& failure) {
      context.AnswerError(400, std::string(failure.what()) + "\n" + kiln::StackTraceOf(failure));
    }
  }

  Shared& shared_;
  httplib::Server server_;
  std::thread thread_;
  std::vector<RouteAttribute> routes_;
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
  Console::SetMainThreadRunner([shared = shared_](std::function<void()> work) { shared->Invoke(work); });
}

void ConsoleServer::StartServer(int port, bool isRegisterLogCallback) {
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
