#pragma once

#include <sys/types.h>

#include <string>

namespace test {

/// An X server of its own, with no screen, for as long as it lives. IsUp is false where there is no Xvfb.
class VirtualDisplay {
 public:
  /// Its screen is "WIDTHxHEIGHTxDEPTH".
  explicit VirtualDisplay(const std::string& screen = "1600x1200x24");
  VirtualDisplay(const VirtualDisplay&) = delete;
  ~VirtualDisplay();

  bool IsUp() const;

  /// What DISPLAY names it by: ":123".
  const std::string& Name() const { return name_; }

  /// Whether the programs are there that make a display and move its mouse: Xvfb and xdotool.
  static bool CanRun();

  /// Runs xdotool on this display with those arguments, to its end, and gives what it printed.
  std::string Xdotool(const std::string& arguments) const;

 private:
  pid_t pid_ = 0;
  std::string name_;
};

}  // namespace test
