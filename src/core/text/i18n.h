#pragma once

#include <map>

#include "core/settings/setting_asset.h"
#include "core/text/word_pair.h"
#include "kiln/system/ordered_map.h"

namespace kiln {
class Font;
}

/// The texts of the host's own screens in English and Chinese, from the built-in text "words", in the language that the
/// channel reports, which is asked again at every Get and Font.
///
/// A line of "words" is KEY=English|||Chinese; lines that begin with "#" or hold no "=" are skipped, and "\n" in a text
/// is a line break.
namespace plumwick::I18N {

/// Logs and gives an empty text for a key that the table lacks.
std::string Get(const std::string& key);

bool isChinese();

/// The same two fonts for both languages.
std::shared_ptr<kiln::Font> Font(bool isBold);

/// The settings' promote games, by their keys in lower case.
const kiln::OrderedMap<std::string, keyValuePair>& mPromoteGamesDic();

/// One of the promote games whose key holds the channel's name, or nothing.
std::optional<keyValuePair> GetRandomPromoteGame();

/// Reads the text table's lines. A duplicate key, or a line without "|||", is logged and skipped.
std::map<std::string, WordPair> ParseWords(std::string_view text);

}  // namespace plumwick::I18N
