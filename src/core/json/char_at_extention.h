#pragma once

#include <string>

#include "kiln/system/text.h"

namespace plumwick::CharAtExtention {

/// The UTF-16 unit at `index` as a text of its own, or the empty text outside the text.
inline std::string CharAt(std::string_view text, int index) {
  const std::u16string units = kiln::ToUtf16(text);
  if (index < 0 || index >= static_cast<int>(units.size())) return {};
  return kiln::ToUtf8(std::u16string_view(&units[index], 1));
}

}  // namespace plumwick::CharAtExtention
