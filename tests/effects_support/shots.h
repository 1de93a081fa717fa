#pragma once

#include <cstdlib>
#include <string>

#include "kiln/graphics/screen.h"

namespace test {

/// Saves the last frame as NAME.png in the folder that PLUMWICK_SHOTS names, so that a person can look at what an
/// effect draws. Without it, nothing is saved.
inline void KeepScreenshot(const std::string& name) {
  if (const char* folder = std::getenv("PLUMWICK_SHOTS"))
    kiln::Screen::SaveScreenshot(std::string(folder) + "/" + name + ".png");
}

}  // namespace test
