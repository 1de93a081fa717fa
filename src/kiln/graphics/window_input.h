#pragma once

union SDL_Event;

namespace kiln {

/// Hands what the window's mouse, fingers and keys do to Input, in screen pixels from the bottom left.
void TakeInputEvent(const SDL_Event& event);

}  // namespace kiln
