#pragma once

#include <span>
#include <string>

#include "kiln/math/math.h"

namespace kiln {

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded, kCancelled };

/// One finger in one frame. Positions are screen pixels from the bottom left.
struct Touch {
  int id = 0;  ///< The same from its first frame to its last. The first finger on an empty screen is 0.
  TouchPhase phase = TouchPhase::kBegan;
  Vector2 position;
  Vector2 delta;         ///< Since the last frame.
  bool isMouse = false;  ///< The mouse's primary button, held.

  bool IsOver() const { return phase == TouchPhase::kEnded || phase == TouchPhase::kCancelled; }
};

/// kEscape is also a phone's back key.
enum class Key { kEscape, kEnter, kBackspace, kDelete, kTab, kSpace, kLeft, kRight, kUp, kDown, kHome, kEnd };

/// What the user is doing in this frame. A mouse with its button held is a touch like any other.
namespace Input {

/// Oldest first. A touch is still listed in the frame in which it ends.
std::span<const Touch> Touches();

// The primary pointer is the finger that touched an empty screen, or the mouse.
bool PointerWentDown();
bool IsPointerHeld();
bool PointerWentUp();

/// Where the primary pointer is, or was last. A mouse moves it without being held.
Vector2 PointerPosition();

/// Whether a mouse is over the window, so that PointerPosition means something between presses.
bool IsMousePresent();

/// Where the mouse is, or was last.
Vector2 MousePosition();

// The mouse's buttons: 0 the primary one, which is also a touch while it is held, 1 the secondary, 2 the middle one.
inline constexpr int kMouseButtonCount = 3;
bool MouseButtonWentDown(int button);
bool IsMouseButtonHeld(int button);
bool MouseButtonWentUp(int button);

/// Notches turned in this frame; y is positive away from the user.
Vector2 Wheel();

bool KeyWentDown(Key key);
bool IsKeyHeld(Key key);

/// The keys pressed in this frame, in order, with the repeats of a held one. A frame has these or typed text, never
/// both, so an editor gets them in the order in which they came.
std::span<const Key> KeyPresses();
const std::string& TypedText();

// The one way in, for the window, a replay and tests alike. What is fed shows from the next input phase on. A touch or
// a key changes once a frame at most, so a tap shorter than a frame still has a frame down and a frame up.

/// `id` is the platform's, and any number: the touch gets the smallest id that no listed touch has. A move or an end of
/// an unknown touch is ignored, and so is a position that is not finite. kStationary is taken for a move.
void FeedTouch(int64_t id, TouchPhase phase, Vector2 position);
void FeedMouseMove(Vector2 position);

/// At the mouse's present position. An unknown button is ignored.
void FeedMouseButton(int button, bool isDown);
void FeedMouseLeave();
void FeedWheel(Vector2 notches);
void FeedKey(Key key, bool isDown);
void FeedText(std::string text);

/// Cancels every touch and lets go of every key, as when the app loses the screen.
void FeedCancel();

}  // namespace Input
}  // namespace kiln
