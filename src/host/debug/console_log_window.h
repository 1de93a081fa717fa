#pragma once

#include <deque>

#include "kiln/kiln.h"
#include "kiln/ui/controls/button.h"
#include "kiln/ui/text/text.h"

namespace plumwick {

/// The log on the screen, newest lines on top, coloured by severity. It collects every line from its first frame on,
/// and opens itself when an error or an exception is logged. Its panel, scroll content and buttons come from its
/// template; the lines are written into at most three text blocks of about ten thousand characters, newest first.
class ConsoleLogWindow : public kiln::Component {
 public:
  /// The lines that wait while it is hidden: the newest this many.
  static constexpr size_t kMostPending = 2000;
  static constexpr size_t kLongestBlock = 10000;
  static constexpr int kMostBlocks = 3;
  static constexpr std::string_view kTextTemplate = "ConsoleLogWindow/LogText";

  bool m_IsVisible = false;
  kiln::Ref<kiln::SceneObject> contentGo;
  kiln::Ref<kiln::SceneObject> panelGo;
  kiln::Ref<kiln::Button> clearBtn;
  kiln::Ref<kiln::Button> closeBtn;
  kiln::Ref<kiln::Text> currentLogText;

  /// Shared by every window, in the order of logging.
  static std::deque<std::string>& m_logEntries();
  static std::deque<kiln::LogType>& m_logTypeEntries();

  void SetVisible(bool isVisible);
  void OnClick(kiln::Ref<kiln::Button> button);
  static std::string GetFormatLog(kiln::LogType logType, const std::string& logMsg);

  static void Describe(kiln::Class<ConsoleLogWindow>& c);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;

  kiln::Routine SetVisibleCo(bool isVisible);
  kiln::Routine AddLogToWindow();
  void CreateText();
  void LayOutBlocks();
  void Clear();

  kiln::RoutineHandle renderLoop_;
};

}  // namespace plumwick
