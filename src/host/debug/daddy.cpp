#include "host/debug/daddy.h"

#include <imgui.h>

#include "host/debug/debug_gui.h"
#include "kiln/assets/resources.h"
#include "kiln/assets/scenes.h"
#include "kiln/audio/sound_clip.h"
#include "kiln/audio/sound_source.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"
#include "kiln/object/instantiate.h"
#include "kiln/system/calendar.h"
#include "kiln/system/preferences.h"

namespace plumwick {
namespace {

constexpr int kGridColumns = 4;
constexpr float kGridHeight = 150;
constexpr float kBarHeight = 70;
constexpr kiln::Vector2 kBarButton{100, 60};
constexpr float kScrollStep = 50;
constexpr float kScrollPerEntry = 200;

constexpr std::string_view kError = "{0}:\n<color=red>{1}</color>";
constexpr std::string_view kWarning = "{0}:\n<color=yellow>{1}</color>";
constexpr std::string_view kNormal = "{0}:\n<color=white>{1}</color>";

std::string Message(std::string_view text) { return fmt::format(">> {0}", text); }
std::string Detail(std::string_view text) { return fmt::format("    {0}", text); }

/// The one overlay of this run.
struct DaddyState {
  kiln::Ref<Daddy> instance;
  bool instantiated = false;
};

ImVec4 ToImGui(const kiln::Color& colour) { return {colour.r, colour.g, colour.b, colour.a}; }

/// The colour that a `<color=...>` tag names.
ImVec4 NamedColour(std::string_view name) {
  static const std::pair<std::string_view, ImVec4> kColours[] = {{"red", {1, 0.25f, 0.25f, 1}},
                                                                 {"yellow", {1, 0.92f, 0.23f, 1}},
                                                                 {"white", {1, 1, 1, 1}},
                                                                 {"green", {0.37f, 0.86f, 0.42f, 1}}};
  for (const auto& [known, colour] : kColours) {
    if (known == name) return colour;
  }
  return {1, 1, 1, 1};
}

/// Writes rich text: `<color=name>` colours what it encloses; other tags are left out.
void RichText(std::string_view text) {
  ImVec4 colour{1, 1, 1, 1};
  std::string run;
  const auto flush = [&] {
    if (run.empty()) return;
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextWrapped("%s", run.c_str());
    ImGui::PopStyleColor();
    run.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, end - i - 1);
        if (tag.starts_with("color=")) {
          flush();
          colour = NamedColour(tag.substr(6));
        } else if (tag == "/color") {
          flush();
          colour = {1, 1, 1, 1};
        }
        i = end + 1;
        continue;
      }
    }
    if (text[i] == '\n') {
      // A written run ends its line already.
      if (run.empty()) ImGui::NewLine();
      flush();
    } else {
      run += text[i];
    }
    ++i;
  }
  flush();
}

void Append(std::deque<std::string>& buffer, std::string entry) {
  buffer.push_back(std::move(entry));
  while (buffer.size() > Daddy::kKeptEntries) buffer.pop_front();
}

std::pair<std::string, std::string> SplitKeyAndValue(const std::string& keyAndValue) {
  const size_t comma = keyAndValue.find(',');
  if (comma == std::string::npos) throw kiln::Error("\"{}\" is no key and value separated by \",\"", keyAndValue);
  return {keyAndValue.substr(0, comma), keyAndValue.substr(comma + 1)};
}

/// Runs one of the text operations, answering a failure in the error form.
template <class Operation>
std::string Answering(Operation operation) {
  try {
    return operation();
  } catch (const std::exception& failure) {
    return fmt::format(fmt::runtime(kError), kiln::Calendar::LocalNow().Format(), failure.what());
  }
}

}  // namespace

// The commands

void DaddyCommands::ShowLogWindow() { Daddy::Instance()->OpenOrCloseWindow(true); }

void DaddyCommands::HideMainWindow() { Daddy::Instance()->isOpen = false; }

std::string DaddyCommands::LoadScene(const std::string& name) {
  return Answering([&] {
    kiln::Scenes::LoadAsync(name);
    return std::string(DONE);
  });
}

std::string DaddyCommands::ShowPlayingSound(const std::string&) {
  std::string text = "Audios:\n";
  for (const kiln::Ref<kiln::SoundSource>& source : kiln::SceneObject::FindAllOfType<kiln::SoundSource>()) {
    if (!source->Clip()) continue;
    text += Detail("[ " + source->Clip()->name + " ] is " + (source->IsPlaying() ? "" : " NOT ") + " playing\n");
  }
  return Message(text);
}

std::string DaddyCommands::CheckGameObjectExist(const std::string&) { return std::string(DONE); }

std::string DaddyCommands::WriteKeyStringValue(const std::string& keyAndValue) {
  return Answering([&] {
    const auto [key, value] = SplitKeyAndValue(keyAndValue);
    const std::string old = kiln::Preferences::GetString(key);
    kiln::Preferences::SetString(key, value);
    kiln::Preferences::Save();
    return Message(key + " : " + old + " --> " + value);
  });
}

std::string DaddyCommands::WriteKeyIntValue(const std::string& keyAndValue) {
  return Answering([&] {
    const auto [key, text] = SplitKeyAndValue(keyAndValue);
    const int value = std::stoi(text);
    const int old = kiln::Preferences::GetInt(key);
    kiln::Preferences::SetInt(key, value);
    kiln::Preferences::Save();
    return Message(fmt::format("{} : {} --> {}", key, old, value));
  });
}

std::string DaddyCommands::WriteKeyFloatValue(const std::string& keyAndValue) {
  return Answering([&] {
    const auto [key, text] = SplitKeyAndValue(keyAndValue);
    const float value = std::stof(text);
    const float old = kiln::Preferences::GetFloat(key);
    kiln::Preferences::SetFloat(key, value);
    kiln::Preferences::Save();
    return Message(fmt::format("{} : {} --> {}", key, old, value));
  });
}

std::vector<DaddyCommandAttribute> DaddyCommands::Table() {
  return {{"ShowLogWindow", "Show log window", &ShowLogWindow}, {"HideMainWindow", "Hide This", &HideMainWindow}};
}

// The overlay

void Daddy::Start() {
  if (!kiln::Service<DaddyState>().instance && !kiln::SceneObject::FindOfType<Daddy>()) {
    kiln::SceneObject::Create("Daddy")->AddComponent<Daddy>();
  }
}

kiln::Ref<Daddy> Daddy::Instance() {
  DaddyState& state = kiln::Service<DaddyState>();
  if (state.instance) return state.instance;
  if (kiln::Ref<Daddy> found = kiln::SceneObject::FindOfType<Daddy>()) return state.instance = found;
  if (const kiln::Ref<kiln::SceneObject> original = kiln::Resources::Load<kiln::SceneObject>("DaddyPrefab")) {
    state.instance = kiln::Instantiate(*original)->GetComponent<Daddy>();
  }
  if (!state.instance) {
    kiln::LogWarning("Failed to load default Daddy prefab...");
    state.instance = kiln::SceneObject::Create("ScreenLogger")->AddComponent<Daddy>();
  }
  if (!state.instance) kiln::LogError("Problem during the creation of Daddy");
  state.instantiated = static_cast<bool>(state.instance);
  return state.instance;
}

void Daddy::OnCreate() {
  kiln::Log::OnEntry().Add(
      this, [this](const kiln::LogEntry& entry) { HandleLog(entry.message, entry.stackTrace, entry.type); });
  DaddyState& state = kiln::Service<DaddyState>();
  if (state.instance && state.instance.Get() != this) {
    kiln::LogWarning("Destroying Daddy Script, already exists...");
    destroying = true;
    Object().Destroy();
    return;
  }
  state.instance = this;

  kiln::Color background = BackgroundColor;
  background.a = BackgroundOpacity;
  styleContainer = {.textColor = {0, 1, 0, 1}, .background = background, .padding = padding};
  styleButton = {.textColor = {1, 0.92f, 0.016f, 1}, .background = background, .padding = padding};
  Object().KeepAcrossScenes();

  for (DaddyCommandAttribute& command : DaddyCommands::Table()) {
    kiln::LogInfo("add :{}", command.msg);
    inputStrs.push_back(command.msg);
    commands_.push_back(std::move(command));
  }
  DebugGui::AddPass(this, [this] { DrawPass(); });
}

void Daddy::OnDisable() { kiln::Log::OnEntry().Remove(this); }

void Daddy::OnUpdate() {
  if (static_cast<int>(kiln::Input::Touches().size()) >= kTouchesThatOpen) isOpen = true;
}

void Daddy::HandleLog(const std::string& message, const std::string& stackTrace, kiln::LogType type) {
  scrollPos.y += kScrollPerEntry;
  if (type == kiln::LogType::kError || type == kiln::LogType::kException) isOpen = true;
  const std::string text = fmt::format("<b>{0}</b>\n<size=14>{1}</size>\n\n", message, stackTrace);
  const std::string now = kiln::Calendar::LocalNow().Format();
  const auto entry = [&](std::string_view form) { return fmt::format(fmt::runtime(form), now, text); };
  switch (type) {
    case kiln::LogType::kError:
    case kiln::LogType::kAssert:
    case kiln::LogType::kException:
      Append(errorLog, entry(kError));
      Append(allLog, entry(kError));
      break;
    case kiln::LogType::kWarning:
      Append(warningLog, entry(kWarning));
      Append(allLog, entry(kWarning));
      break;
    case kiln::LogType::kLog:
      Append(normalLog, entry(kNormal));
      Append(allLog, entry(kNormal));
      break;
  }
}

std::string Daddy::PrintEntries() const {
  const std::deque<std::string>* buffers[] = {&errorLog, &warningLog, &normalLog, &allLog};
  std::string text;
  for (const std::string& entry : *buffers[static_cast<int>(mPrintType)]) text += entry;
  return text;
}

void Daddy::DrawPass() {
  if (!isOpen || destroying) return;
  if (!styleText) styleText = DaddyStyle{.isCentred = false};
  const ImVec2 screen(static_cast<float>(kiln::Screen::Width()), static_cast<float>(kiln::Screen::Height()));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ToImGui(styleContainer.background));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(padding, padding));
  ImGui::SetNextWindowPos({1, 1});
  ImGui::SetNextWindowSize({screen.x - 2, screen.y - 2});
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar;
  if (ImGui::Begin("Daddy", nullptr, kFlags)) {
    if (isLogWindowOpen) {
      DrawLogWindow();
    } else {
      DrawGrid();
    }
  }
  ImGui::End();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
}

void Daddy::DrawGrid() {
  ImGui::BeginChild("grid", {0, 0});
  ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(styleButton.textColor));
  const float width =
      (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x * (kGridColumns - 1)) / kGridColumns;
  mSelect = -1;
  for (int i = 0; i < static_cast<int>(inputStrs.size()); ++i) {
    if (i % kGridColumns != 0) ImGui::SameLine();
    if (ImGui::Button(inputStrs[static_cast<size_t>(i)].c_str(), {width, kGridHeight})) mSelect = i;
  }
  ImGui::PopStyleColor();
  ScrollByDragging();
  ImGui::EndChild();
  // A press runs its command once, and the same button can be pressed again.
  if (mSelect != mLastSelect && mSelect >= 0 && mSelect < static_cast<int>(commands_.size())) {
    kiln::Guarded(commands_[static_cast<size_t>(mSelect)].CommandInvoker);
    mSelect = -1;
  }
  mLastSelect = mSelect;
}

void Daddy::DrawLogWindow() {
  struct BarButton {
    std::string label;
    std::function<void()> press;
  };
  const auto show = [this](PrintType type) { return [this, type] { mPrintType = type; }; };
  const BarButton buttons[] = {
      {"Clear",
       [this] {
         errorLog.clear();
         warningLog.clear();
         normalLog.clear();
         allLog.clear();
       }},
      {"Hide", [this] { OpenOrCloseWindow(false); }},
      {"Top", [this] { scrollPos.y = 0; }},
      {fmt::format("Bottom:{}", heightValue), [this] { scrollPos.y = std::numeric_limits<float>::max(); }},
      {"Up", [this] { scrollPos.y = std::max(0.0f, scrollPos.y - kScrollStep); }},
      {"Down", [this] { scrollPos.y += kScrollStep; }},
      {"Error", show(PrintType::Error)},
      {"Warning", show(PrintType::Warning)},
      {"Info", show(PrintType::Normal)},
      {"All", show(PrintType::All)},
  };
  ImGui::BeginChild("bar", {0, kBarHeight});
  ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(styleButton.textColor));
  for (size_t i = 0; i < std::size(buttons); ++i) {
    if (i > 0) ImGui::SameLine();
    if (ImGui::Button(buttons[i].label.c_str(), {kBarButton.x, kBarButton.y})) buttons[i].press();
  }
  ImGui::PopStyleColor();
  ImGui::EndChild();

  ImGui::BeginChild("entries", {0, 0});
  RichText(PrintEntries());
  ScrollByDragging();
  heightValue = ImGui::GetScrollMaxY();
  ImGui::EndChild();
}

/// A drag over a face moves its scroll position by the drag's own movement, as a scroll bar's handle moves.
void Daddy::ScrollByDragging() {
  if (ImGui::IsWindowHovered() && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
    scrollPos.x += ImGui::GetIO().MouseDelta.x;
    scrollPos.y += ImGui::GetIO().MouseDelta.y;
  }
  scrollPos.y = std::clamp(scrollPos.y, 0.0f, ImGui::GetScrollMaxY());
  ImGui::SetScrollY(scrollPos.y);
}

void DaddyStyle::Describe(kiln::Class<DaddyStyle>& c) {
  c.Field("textColor", &DaddyStyle::textColor, kSaved | kScript)
      .Field("background", &DaddyStyle::background, kSaved | kScript)
      .Field("isCentred", &DaddyStyle::isCentred, kSaved | kScript)
      .Field("wrapsWords", &DaddyStyle::wrapsWords, kSaved | kScript)
      .Field("padding", &DaddyStyle::padding, kSaved | kScript);
}

void DaddyCommands::Describe(kiln::Class<DaddyCommands>& c) {
  c.Static("ShowLogWindow", &ShowLogWindow)
      .Static("HideMainWindow", &HideMainWindow)
      .Static("LoadScene", &LoadScene)
      .Names({"name"})
      .Static("ShowPlayingSound", &ShowPlayingSound)
      .Names({"unused"})
      .Static("CheckGameObjectExist", &CheckGameObjectExist)
      .Names({"path"})
      .Static("WriteKeyStringValue", &WriteKeyStringValue)
      .Names({"keyAndValue"})
      .Static("WriteKeyIntValue", &WriteKeyIntValue)
      .Names({"keyAndValue"})
      .Static("WriteKeyFloatValue", &WriteKeyFloatValue)
      .Names({"keyAndValue"});
}

void Daddy::Describe(kiln::Class<Daddy>& c) {
  c.Field("BackgroundOpacity", &Daddy::BackgroundOpacity, kSaved | kScript)
      .Field("BackgroundColor", &Daddy::BackgroundColor, kSaved | kScript)
      .Field("styleContainer", &Daddy::styleContainer)
      .Field("styleButton", &Daddy::styleButton)
      .Field("padding", &Daddy::padding, kSaved | kScript)
      .Field("destroying", &Daddy::destroying)
      .Field("mSelect", &Daddy::mSelect)
      .Field("mLastSelect", &Daddy::mLastSelect)
      .Field("mPrintType", &Daddy::mPrintType)
      .Field("heightValue", &Daddy::heightValue)
      .Field("scrollPos", &Daddy::scrollPos)
      .Field("inputStrs", &Daddy::inputStrs)
      .Field("isOpen", &Daddy::isOpen)
      .Field("isLogWindowOpen", &Daddy::isLogWindowOpen)
      .Static("Start", &Daddy::Start)
      .StaticProperty("Instance", &Daddy::Instance)
      .Method("OpenOrCloseWindow", &Daddy::OpenOrCloseWindow)
      .Names({"open"})
      .Method("PrintEntries", &Daddy::PrintEntries);
}

KILN_CLASS(DaddyStyle);
KILN_CLASS(DaddyCommands);
KILN_CLASS(Daddy);
KILN_ENUM_AS("Daddy.PrintType", Daddy::PrintType, Error, Warning, Normal, All);

}  // namespace plumwick
