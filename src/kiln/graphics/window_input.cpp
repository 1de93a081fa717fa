/*
 * Turns SDL events into calls that feed Input. Mouse positions come in window points and finger
 * positions as fractions, both from the top left, and leave as screen pixels from the bottom left.
 * Keys and mouse buttons go through lookup tables, and one without an entry is dropped. Nothing is
 * remembered between events.
 */
#include "kiln/graphics/window_input.h"

#include <SDL.h>

#include <map>

#include "kiln/graphics/gl/context.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"

namespace kiln {
namespace {

// Several keycodes may give one Key: Android's back button counts as escape. A key missing here,
// such as a letter, arrives only as text.
const std::map<SDL_Keycode, Key> kKeys = {{SDLK_ESCAPE, Key::kEscape},
                                          {SDLK_AC_BACK, Key::kEscape},
                                          {SDLK_RETURN, Key::kEnter},
                                          {SDLK_KP_ENTER, Key::kEnter},
                                          {SDLK_BACKSPACE, Key::kBackspace},
                                          {SDLK_DELETE, Key::kDelete},
                                          {SDLK_TAB, Key::kTab},
                                          {SDLK_SPACE, Key::kSpace},
                                          {SDLK_LEFT, Key::kLeft},
                                          {SDLK_RIGHT, Key::kRight},
                                          {SDLK_UP, Key::kUp},
                                          {SDLK_DOWN, Key::kDown},
                                          {SDLK_HOME, Key::kHome},
                                          {SDLK_END, Key::kEnd}};

const std::map<Uint8, int> kMouseButtons = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};

/// A point of the window, which counts from its top left in points, as a point of the screen.
Vector2 FromWindow(int x, int y) {
  int width = 0, height = 0;
  SDL_GetWindowSize(gl::Context::Get().Window(), &width, &height);
  // A window without area gives a scale of 1 instead of dividing by zero.
  const Vector2 scale = width > 0 && height > 0 ? Screen::Size() / Vector2(width, height) : Vector2(1);
  // Half is added to aim at the middle of the point. With 100 points on 200 pixels, the top row, y
  // = 0, gives 200 - 0.5 * 2 = 199.
  return {(static_cast<float>(x) + 0.5f) * scale.x, Screen::Size().y - (static_cast<float>(y) + 0.5f) * scale.y};
}

}  // namespace

void TakeInputEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // SDL may also report a finger as a mouse with this id; passing that on would count the
      // touch twice.
      if (event.motion.which != SDL_TOUCH_MOUSEID) Input::FeedMouseMove(FromWindow(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const auto button = kMouseButtons.find(event.button.button);
      if (event.button.which == SDL_TOUCH_MOUSEID || button == kMouseButtons.end()) break;
      // The position goes first, so that the button changes at the place of this event and not of
      // the last motion.
      Input::FeedMouseMove(FromWindow(event.button.x, event.button.y));
      Input::FeedMouseButton(button->second, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      Input::FeedWheel(Vector2(event.wheel.x, event.wheel.y) * flip);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::kBegan
                               : event.type == SDL_FINGERUP ? TouchPhase::kEnded
                                                            : TouchPhase::kMoved;
      // Fractions need only the screen's size: y = 0.25 on a screen 800 high gives 0.75 * 800 =
      // 600.
      const Vector2 position(event.tfinger.x * Screen::Size().x, (1 - event.tfinger.y) * Screen::Size().y);
      Input::FeedTouch(event.tfinger.fingerId, phase, position);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (const auto key = kKeys.find(event.key.keysym.sym); key != kKeys.end()) {
        Input::FeedKey(key->second, event.type == SDL_KEYDOWN);
      }
      break;
    case SDL_TEXTINPUT:
      Input::FeedText(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) Input::FeedMouseLeave();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::FeedCancel();
      break;
    default:
      break;
  }
}

}  // namespace kiln
