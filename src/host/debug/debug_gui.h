#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// The debug tools' immediate-mode UI, drawn over everything in the frame's immediate-mode phase. It starts on the
/// first use, so an app whose debug tools stay off pays nothing. A pass is a callback that issues the UI's calls; it
/// ends with its owner.
namespace DebugGui {

/// Adds a pass, run every frame in the order of adding.
void AddPass(kiln::Owner owner, std::function<void()> pass);

/// How many triangles the last frame drew.
int LastTriangleCount();

}  // namespace DebugGui
}  // namespace plumwick
