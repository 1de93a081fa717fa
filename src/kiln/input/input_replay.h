#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kiln/reflect/fwd.h"

namespace kiln {

/// Plays back what the player's --input file lists, through the same Input::Feed calls as a window:
///   [{"frame": 30, "touch": "down", "id": 0, "x": 640, "y": 360},
///    {"frame": 90, "message": "Native_Callback", "text": "1#$#v#$#999"}, {"frame": 120, "size": [960, 720]}]
/// A touch is "down", "move" or "up", in screen pixels from the bottom left; it shows in the frame it names, counted
/// as Time::frameCount counts. A message is handed to whoever started the replay, in that frame's messages. A size
/// resizes the screen (and the window, when there is one) as a user's resize or a turn of the device does.
class InputReplay {
 public:
  struct Step {
    int frame = 0;
    std::string touch;
    int64_t id = 0;
    float x = 0;
    float y = 0;
    std::string message;
    std::string text;
    std::vector<int> size;

    static void Describe(Class<Step>& c);
  };

  using MessageHandler = std::function<void(const std::string& message, const std::string& text)>;

  /// Throws an Error that says which entry is wrong: one that is not exactly one of a touch, a message and a size, an
  /// unknown touch, a frame below 1, a position that is not finite or a size that no screen can have.
  static InputReplay Parse(std::string_view json);

  const std::vector<Step>& Steps() const { return steps_; }

  /// Plays the steps from the next frame on, in place of any replay started before.
  void Start(MessageHandler onMessage) const;

 private:
  std::vector<Step> steps_;
};

}  // namespace kiln
