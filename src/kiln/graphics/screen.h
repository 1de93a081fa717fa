#pragma once

#include <string>

#include "kiln/graphics/textures/pixels.h"
#include "kiln/object/event.h"

namespace kiln {

enum class Orientation { kPortrait, kLandscape };

/// What the app draws on, in pixels from the bottom left. Until a window is opened it is a headless one of 1280 x 720,
/// and the graphics driver is not loaded before something is drawn.
namespace Screen {

int Width();
int Height();
Vector2 Size();

/// Landscape when it is wider than high.
Orientation GetOrientation();

/// The part that no notch or system bar covers: all of it unless set.
Rect SafeArea();

/// Pixels an inch; 0 when unknown.
float Dpi();

/// Throws for a size that no texture can have. A window follows.
void SetSize(int width, int height);

/// Turns the screen on its side if it is not that way already.
void SetOrientation(Orientation orientation);

/// It holds until the size changes, and is cut to the screen.
void SetSafeArea(const Rect& area);
void SetDpi(float dpi);

/// Raised when the size or the safe area has changed.
Event<>& OnChanged();

/// Shows the screen in a window, whose touches and keys go to Input, and whose minimising, focus and closing go to
/// Application. Call it before anything is drawn. Throws when there is no display.
void OpenWindow(const std::string& title);
bool HasWindow();

/// Asks for typed text, and on a phone for the keyboard.
void SetTyping(bool isTyping);

/// A headless screen that nobody watches is not painted, which makes frames cheap. Callbacks still run and render
/// textures are still drawn. Reading it paints the cameras and overlays afresh, but not the immediate-mode UI.
void SetWatched(bool isWatched);

/// What has been drawn, opaque. Between frames, that is the whole of the last one; in a window, which forgets a frame
/// once it shows it, the cameras and overlays are painted afresh for it, but not the immediate-mode UI.
Pixels Capture();

/// Writes Capture as a PNG file. Throws on failure.
void SaveScreenshot(const std::string& file);

}  // namespace Screen
}  // namespace kiln
