#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kiln {

class Camera;
class DrawQueue;

/// The drawing of a frame: each enabled camera by depth, then the overlay. A service that has more to draw than
/// renderers adds a source from its constructor. A source only fills the queue: it must not call scripts.
namespace Rendering {

/// Asked whenever a camera renders. It is for the source to heed the camera's culling mask.
void AddSource(std::function<void(Camera&, DrawQueue&)> source);

/// Asked after all cameras. World space is then the screen's pixels, and depth counts for nothing.
void AddOverlaySource(std::function<void(DrawQueue&)> source);

/// How many draw calls, and how many uploads of a mesh, there have been since the Engine was made.
int64_t DrawCallCount();
int64_t MeshUploadCount();

}  // namespace Rendering

/// The named layers that order what is drawn. From back to front they are "Background", "Default", "Foreground", "UI"
/// and "Top" until an app says otherwise.
namespace SortingLayers {

/// Higher is further in front. An empty or unknown name counts as "Default", which is 0.
int Rank(std::string_view name);

/// From back to front. Throws unless "Default" is among them.
void Define(std::vector<std::string> names);

}  // namespace SortingLayers
}  // namespace kiln
