#pragma once

#include "kiln/reflect/value.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

// A property list's values are these two, texts (data too), int64_t, double, bool, and dates as a UTC DateTime.
using PlistDictionary = kiln::OrderedMap<std::string, kiln::Value>;
using PlistArray = std::vector<kiln::Value>;

namespace ZNUtils {

// An XML property list under the shipped data. These throw unless it is one, and of that kind.
PlistDictionary ReadStreamingAssetsPlist(const std::string& path);
PlistArray ReadStreamingAssetsPlistArray(const std::string& path);

/// Follows `keys` down through nested dictionaries, which may be a script's tables. Nothing when a key is missing;
/// throws when the way leads through something else.
kiln::Value ReadDictObjectByKeys(kiln::Value dictionary, const std::vector<std::string>& keys);

// These throw for a value of another type: an integer is no float. Only the text may be missing.
std::optional<std::string> ReadDictStringByKeys(kiln::Value dictionary, const std::vector<std::string>& keys);
float ReadDictFloatByKeys(kiln::Value dictionary, const std::vector<std::string>& keys);
int ReadDictIntByKeys(kiln::Value dictionary, const std::vector<std::string>& keys);

}  // namespace ZNUtils
}  // namespace plumwick
