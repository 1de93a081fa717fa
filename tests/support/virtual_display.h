#pragma once

#include <sys/types.h>

#include <string>

namespace test {

/// An X server of its own, with no screen, for as long as it lives. IsUp is false where there is no Xvfb.
class VirtualDisplay {
 public:
  VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  ~VirtualDisplay();

  bool IsUp() const;

  /// What DISPLAY names it by: ":123".
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

}  // namespace test
