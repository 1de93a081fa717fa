/*
 * Answers whether the driver lists a given extension or compressed format by an exact search of
 * its lists, and hands out null for the facts while no GL context is found.
 */
#include "kiln/graphics/graphics_driver.h"

#include <algorithm>

#include "kiln/graphics/gl/context.h"

namespace kiln {

bool GraphicsDriverFacts::HasExtension(std::string_view name) const {
  return std::find(extensions.begin(), extensions.end(), name) != extensions.end();
}

bool GraphicsDriverFacts::HasCompressedFormat(int code) const {
  return std::find(compressedTextureFormats.begin(), compressedTextureFormats.end(), code) !=
         compressedTextureFormats.end();
}

const GraphicsDriverFacts* GraphicsDriver::Facts() {
  gl::Context* context = gl::Context::Find();
  return context ? &context->DriverFacts() : nullptr;
}

}  // namespace kiln
