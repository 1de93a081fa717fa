#pragma once

#include "kiln/system/calendar.h"

namespace plumwick {

namespace Extensions {

/// "yyyyMMddHHmmss", with the year as it is.
inline std::string GetPemraDateString(const kiln::DateTime& time) {
  return std::to_string(time.year) + time.Format("MMddHHmmss");
}

}  // namespace Extensions

namespace ZNUtils {

inline std::string GetSystemYMDHMS() { return kiln::Calendar::LocalNow().Format("yyyyMMddHHmmss"); }
inline std::string GetSystemYMD() { return kiln::Calendar::LocalNow().Format("yyyyMMdd"); }

}  // namespace ZNUtils
}  // namespace plumwick
