#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kiln {

/// What the graphics driver says of itself and of what it can do, as it answers the API's own queries.
struct GraphicsDriverFacts {
  std::string renderer;  ///< The device, as the driver names it.
  std::string vendor;
  std::string version;  ///< The API and its version as the driver writes them: "OpenGL ES 3.2 Mesa 22.3.6".
  std::string shadingLanguageVersion;
  bool isEmbedded = false;  ///< OpenGL ES, as against desktop OpenGL.
  int majorVersion = 0;
  int minorVersion = 0;
  int maxTextureSize = 0;
  /// The memory that the driver reports, through the NVIDIA or AMD query where it has one; 0 where it says nothing.
  int memoryMegabytes = 0;
  /// The API's codes of the compressed formats that the driver lists.
  std::vector<int> compressedTextureFormats;
  std::vector<std::string> extensions;

  bool HasExtension(std::string_view name) const;
  bool HasCompressedFormat(int code) const;
};

namespace GraphicsDriver {

/// The facts of the driver that draws this run, asked of it once. Null until something has been drawn: the driver is
/// loaded with the first drawing, and to ask earlier would make the graphics context before a window could be opened.
/// Main thread only.
const GraphicsDriverFacts* Facts();

}  // namespace GraphicsDriver
}  // namespace kiln
