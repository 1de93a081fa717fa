#pragma once

#include <vector>

#include "kiln/kiln.h"

namespace plumwick {

/// A notch that a development editor would pretend the screen has. Kept for scenes; with no editor it changes nothing.
enum class SimDevice { None, iPhoneX, iPhoneXsMax };

/// The safe area that the notch-aware layout uses, written once for all of it.
namespace SafeArea {

/// A screen whose long side is more than this many times its short one is long.
inline constexpr float kLongScreenRatio = 1.8277777f;

/// On a long screen the platform's inset along the long side becomes this many pixels at each end.
inline constexpr float kLongScreenInset = 100;

bool IsLongScreen();

/// The platform's safe area, in pixels from the bottom left, made even on a long screen.
kiln::Rect Get();

/// `area`, with the whole screen along an axis that does not conform.
kiln::Rect Conformed(kiln::Rect area, bool conformX, bool conformY);

/// The fractions of the screen that the area covers, as anchors: minimum, then maximum.
std::pair<kiln::Vector2, kiln::Vector2> Anchors(const kiln::Rect& area);

/// "New safe area applied to ..."
void Report(const kiln::SceneObject& object, const kiln::Rect& area);

/// Portrait, then landscape, as fractions of the screen.
std::vector<kiln::Rect> SimulatedIPhoneX();
std::vector<kiln::Rect> SimulatedIPhoneXsMax();

}  // namespace SafeArea
}  // namespace plumwick
