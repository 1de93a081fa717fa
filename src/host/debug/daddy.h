#pragma once

#include <deque>

#include "kiln/kiln.h"

namespace plumwick {

/// How a face of the overlay writes its text.
struct DaddyStyle {
  kiln::Color textColor = kiln::Color::White();
  kiln::Color background = kiln::Color::Black();
  bool isCentred = true;
  bool wrapsWords = true;
  int32_t padding = 5;

  static void Describe(kiln::Class<DaddyStyle>& c);
};

/// One button of the overlay's grid.
struct DaddyCommandAttribute {
  std::string methodName;
  std::string msg;
  std::function<void()> CommandInvoker;
};

/// The operations of the overlay's grid, and text operations for the other debug tools. Each answers its result text.
struct DaddyCommands {
  static constexpr std::string_view DONE = ">>> DONE <<<\n";

  static void ShowLogWindow();
  static void HideMainWindow();

  static std::string LoadScene(const std::string& name);
  static std::string ShowPlayingSound(const std::string& unused);
  static std::string CheckGameObjectExist(const std::string& path);
  /// "key,value".
  static std::string WriteKeyStringValue(const std::string& keyAndValue);
  static std::string WriteKeyIntValue(const std::string& keyAndValue);
  static std::string WriteKeyFloatValue(const std::string& keyAndValue);

  /// The grid, in order.
  static std::vector<DaddyCommandAttribute> Table();

  static void Describe(kiln::Class<DaddyCommands>& c);
};

/// An on-device debug screen over everything else: a grid of command buttons, and a log window that filters what was
/// logged by kind. Hidden at first, it collects every log line from its creation on, and opens itself on an error, an
/// exception or eight fingers on the screen. One exists at a time.
class Daddy : public kiln::Component {
 public:
  enum class PrintType : int32_t { Error = 0, Warning = 1, Normal = 2, All = 3 };

  /// Each buffer keeps this many of its newest entries.
  static constexpr size_t kKeptEntries = 500;
  static constexpr int kTouchesThatOpen = 8;

  float BackgroundOpacity = 0.5f;
  kiln::Color BackgroundColor = kiln::Color::Black();
  DaddyStyle styleContainer;
  DaddyStyle styleButton;
  std::optional<DaddyStyle> styleText;
  int32_t padding = 5;
  bool destroying = false;
  int32_t mSelect = -1;
  int32_t mLastSelect = 0;
  PrintType mPrintType = PrintType::All;
  float heightValue = 0;
  kiln::Vector2 scrollPos{1, 1};
  std::vector<std::string> inputStrs;
  std::deque<std::string> errorLog, warningLog, normalLog, allLog;
  bool isOpen = false;
  bool isLogWindowOpen = false;

  /// Makes an overlay on an object "Daddy" unless there is one.
  static void Start();

  /// The overlay: one in the scene, or one from the template "DaddyPrefab", or a new one on "ScreenLogger".
  static kiln::Ref<Daddy> Instance();

  void OpenOrCloseWindow(bool open) { isLogWindowOpen = open; }
  std::string PrintEntries() const;
  void HandleLog(const std::string& message, const std::string& stackTrace, kiln::LogType type);

  static void Describe(kiln::Class<Daddy>& c);

 private:
  void OnCreate() override;
  void OnDisable() override;
  void OnUpdate() override;

  void DrawPass();
  void DrawGrid();
  void DrawLogWindow();
  void ScrollByDragging();

  std::vector<DaddyCommandAttribute> commands_;
};

}  // namespace plumwick
