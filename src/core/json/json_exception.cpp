/*
 * Prints while being constructed, so a failure that is caught and dropped still leaves its line.
 */
#include "core/json/json_exception.h"

namespace plumwick {

JSONException::JSONException(const std::string& message, std::exception_ptr innerCause)
    : Error(message), cause(std::move(innerCause)) {
  fmt::print("JSONException={}\n", message);
}

}  // namespace plumwick
