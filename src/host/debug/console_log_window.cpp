#include "host/debug/console_log_window.h"

#include "kiln/assets/resources.h"
#include "kiln/object/instantiate.h"
#include "kiln/ui/ui_rect.h"

namespace plumwick {
namespace {

using kiln::LogType;

/// What every window of this run has collected and not yet shown.
struct PendingLog {
  std::deque<std::string> entries;
  std::deque<LogType> types;
};

PendingLog& Pending() { return kiln::Service<PendingLog>(); }

/// Characters, not bytes: a block of Chinese holds as many as one of Latin letters.
size_t CharacterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

std::deque<std::string>& ConsoleLogWindow::m_logEntries() { return Pending().entries; }

std::deque<LogType>& ConsoleLogWindow::m_logTypeEntries() { return Pending().types; }

void ConsoleLogWindow::OnCreate() {
  if (clearBtn) clearBtn->onClick.Add(this, [this] { OnClick(clearBtn); });
  if (closeBtn) closeBtn->onClick.Add(this, [this] { OnClick(closeBtn); });
  if (panelGo) panelGo->SetActive(false);
  m_IsVisible = false;
  Object().KeepAcrossScenes();
}

void ConsoleLogWindow::OnFirstFrame() {
  kiln::Log::OnEntry().Add(this, [this](const kiln::LogEntry& entry) {
    if (entry.type == LogType::kError || entry.type == LogType::kException) SetVisible(true);
    PendingLog& pending = Pending();
    pending.types.push_back(entry.type);
    pending.entries.push_back(fmt::format("<b>{0}</b>\n<size=20>{1}</size>", entry.message, entry.stackTrace));
    while (pending.entries.size() > kMostPending) {
      pending.entries.pop_front();
      pending.types.pop_front();
    }
  });
}

void ConsoleLogWindow::SetVisible(bool isVisible) {
  if (isVisible == m_IsVisible) return;
  m_IsVisible = isVisible;
  StartRoutine(SetVisibleCo(isVisible));
}

std::string ConsoleLogWindow::GetFormatLog(LogType logType, const std::string& logMsg) {
  switch (logType) {
    case LogType::kError:
    case LogType::kException:
      return fmt::format("\n<color=red>{0}</color>", logMsg);
    case LogType::kWarning:
      return fmt::format("\n<color=yellow>{0}</color>", logMsg);
    case LogType::kLog:
    case LogType::kAssert:
      return fmt::format("\n<color=white>{0}</color>", logMsg);
  }
  return "\n";
}

kiln::Routine ConsoleLogWindow::SetVisibleCo(bool isVisible) {
  if (!isVisible) {
    if (panelGo) panelGo->SetActive(false);
    if (renderLoop_) renderLoop_->Stop();
    renderLoop_ = nullptr;
    co_return;
  }
  co_await kiln::NextFrame();
  if (panelGo) panelGo->SetActive(true);
  if (!renderLoop_ || renderLoop_->IsDone()) renderLoop_ = StartRoutine(AddLogToWindow());
}

kiln::Routine ConsoleLogWindow::AddLogToWindow() {
  for (;;) {
    const kiln::Wait somethingLogged = kiln::Until([] { return !Pending().types.empty(); });
    co_await somethingLogged;
    PendingLog& pending = Pending();
    for (size_t i = 0; i < pending.entries.size(); ++i) {
      CreateText();
      currentLogText->text = GetFormatLog(pending.types[i], pending.entries[i]) + currentLogText->text;
      currentLogText->MarkDirty();
    }
    pending.entries.clear();
    pending.types.clear();
    LayOutBlocks();
    co_await kiln::EndOfFrame();
  }
}

void ConsoleLogWindow::CreateText() {
  if (currentLogText && CharacterCount(currentLogText->text) <= kLongestBlock) return;
  if (!contentGo) throw kiln::Error("ConsoleLogWindow has no contentGo to write into");
  kiln::Transform& content = contentGo->GetTransform();
  kiln::Ref<kiln::Text> block;
  if (content.ChildCount() >= kMostBlocks) {
    kiln::Transform& oldest = content.Child(content.ChildCount() - 1);
    oldest.SetAsFirstSibling();
    block = oldest.Object().GetComponent<kiln::Text>();
  } else if (const kiln::Ref<kiln::SceneObject> original = kiln::Resources::Load<kiln::SceneObject>(kTextTemplate)) {
    const kiln::Ref<kiln::SceneObject> made = kiln::Instantiate(*original, &content);
    made->GetTransform().SetAsFirstSibling();
    block = made->GetComponent<kiln::Text>();
  }
  if (!block) throw kiln::Error("the template {} holds no Text", kTextTemplate);
  currentLogText = block;
  currentLogText->text.clear();
}

/// Stacks the blocks from the top of the content down, each as tall as its text.
void ConsoleLogWindow::LayOutBlocks() {
  if (!contentGo) return;
  kiln::Transform& content = contentGo->GetTransform();
  float top = 0;
  for (int i = 0; i < content.ChildCount(); ++i) {
    const kiln::Ref<kiln::Text> block = content.Child(i).Object().GetComponent<kiln::Text>();
    if (!block) continue;
    kiln::UiRect& rect = block->GetRect();
    const float height = block->PreferredHeight();
    rect.SetAnchoredPosition({0, -top});
    rect.SetSizeDelta({rect.SizeDelta().x, height});
    top += height;
  }
  kiln::UiRect& area = kiln::UiRect::Of(*contentGo);
  area.SetSizeDelta({area.SizeDelta().x, top});
}

void ConsoleLogWindow::Clear() {
  if (!contentGo) return;
  kiln::Transform& content = contentGo->GetTransform();
  while (content.ChildCount() > 0) {
    kiln::SceneObject& block = content.Child(0).Object();
    block.GetTransform().SetParent(nullptr);
    block.Destroy();
  }
  currentLogText = nullptr;
}

void ConsoleLogWindow::OnClick(kiln::Ref<kiln::Button> button) {
  kiln::LogInfo("clicked:{}", button ? button->Object().Name() : std::string());
  if (button == clearBtn || button == closeBtn) Clear();
  if (button == closeBtn) SetVisible(false);
}

void ConsoleLogWindow::Describe(kiln::Class<ConsoleLogWindow>& c) {
  c.Field("m_IsVisible", &ConsoleLogWindow::m_IsVisible)
      .Field("contentGo", &ConsoleLogWindow::contentGo, kSaved | kScript)
      .Field("panelGo", &ConsoleLogWindow::panelGo, kSaved | kScript)
      .Field("clearBtn", &ConsoleLogWindow::clearBtn, kSaved | kScript)
      .Field("closeBtn", &ConsoleLogWindow::closeBtn, kSaved | kScript)
      .Field("currentLogText", &ConsoleLogWindow::currentLogText)
      .StaticField("m_logEntries", &ConsoleLogWindow::m_logEntries)
      .StaticField("m_logTypeEntries", &ConsoleLogWindow::m_logTypeEntries)
      .Method("SetVisible", &ConsoleLogWindow::SetVisible)
      .Names({"isVisible"})
      .Method("OnClick", &ConsoleLogWindow::OnClick)
      .Names({"button"})
      .Static("GetFormatLog", &ConsoleLogWindow::GetFormatLog)
      .Names({"logType", "logMsg"});
}

KILN_CLASS(ConsoleLogWindow);

}  // namespace plumwick
