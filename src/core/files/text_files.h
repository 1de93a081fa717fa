#pragma once

#include "core/text/text_encoding.h"
#include "kiln/routine/routine.h"

// Whole text files, from a path or from a URL such as that of the shipped data. A missing file is logged.
namespace plumwick::ZNUtils {

using TextCallback = kiln::Callback<void(std::string)>;

/// Empty for a missing file or a failed fetch. A URL holds up the caller for ten seconds at most.
std::string ReadFileAllText(const std::string& fullPath, TextEncoding encoding = TextEncoding::kUTF8);

/// A missing file gets no call; a failed fetch gets one with an empty text.
kiln::Routine ReadFileAllText(std::string fullPath, TextEncoding encoding, TextCallback callback);
kiln::Routine ReadFileAllText(std::string fullPath, TextCallback callback);

// The same for a path under the shipped data.
std::string ReadStreamingAssetsFileAllText(const std::string& path);
kiln::Routine ReadStreamingAssetsFileAllText(const std::string& path, TextCallback callback);

}  // namespace plumwick::ZNUtils
