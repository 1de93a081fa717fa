#pragma once

#include <exception>

#include "kiln/system/error.h"

namespace plumwick {

/// Every failure of the JSON model. Making one with a message also writes that message to standard output.
class JSONException : public kiln::Error {
 public:
  JSONException() : Error("JSONException") {}
  explicit JSONException(const std::string& message, std::exception_ptr innerCause = nullptr);

  std::exception_ptr cause;
};

/// How deep objects and arrays may lie inside each other, when read and when written.
inline constexpr int kMaxJsonNesting = 512;

}  // namespace plumwick
