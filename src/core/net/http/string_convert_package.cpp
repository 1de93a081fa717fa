/*
 * Reads field texts as numbers and booleans through Parse, and package texts as JSON trees.
 */
#include "core/net/http/string_convert_package.h"

#include <nlohmann/json.hpp>

#include "core/text/numbers.h"

namespace plumwick {

// The tree goes to the virtual overload, so called through an INetPackage this fills a derived
// package that overrides only that form.
void INetPackage::SerializeFromJson(std::string_view text) { SerializeFromJson(kiln::ParseJson(text)); }

double StringConvertPackege::To_double(const std::string& text) { return Parse<double>(text); }
float StringConvertPackege::To_float(const std::string& text) { return Parse<float>(text); }
bool StringConvertPackege::To_bool(const std::string& text) { return Parse<bool>(text); }
uint8_t StringConvertPackege::To_byte(const std::string& text) { return Parse<uint8_t>(text); }
int64_t StringConvertPackege::To_long(const std::string& text) { return Parse<int64_t>(text); }
int32_t StringConvertPackege::To_int(const std::string& text) { return Parse<int32_t>(text); }

}  // namespace plumwick
