#pragma once

#include <cstdint>

#include "core/net/http/net_package.h"

namespace plumwick {

/// Reads the texts of a package's fields as values. Each throws an Error for a text that is not one.
class StringConvertPackege : public INetPackage {
 public:
  static std::string To_string(const std::string& text) { return text; }
  static double To_double(const std::string& text);
  static float To_float(const std::string& text);

  /// "True" or "False" in any letter case.
  static bool To_bool(const std::string& text);
  static uint8_t To_byte(const std::string& text);
  static int64_t To_long(const std::string& text);
  static int32_t To_int(const std::string& text);
};

}  // namespace plumwick
