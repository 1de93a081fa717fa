#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kiln/reflect/fwd.h"

namespace kiln {

/// Plays back what the player's --input file lists, through the same Input::Feed calls as a window:
///   [{"frame": 30, "touch": "down", "id": 0, "x": 640, "y": 360},
///    {"frame": 90, "message": "Native_Callback", "text": "1#$#v#$#999"}]
/// A touch is "down", "move" or "up", in screen pixels from the bottom left; it shows in the frame it names, counted
/// as Time::frameCount counts. A message is handed to whoever started the replay, in that frame's messages.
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

    static void Describe(Class<Step>& c);
  };

  using MessageHandler = std::function<void(const std::string& message, const std::string& text)>;

  /// Throws an Error that says which entry is wrong: one that is neither a touch nor a message, an unknown touch, a
  /// frame below 1 or a position that is not finite.
  static InputReplay Parse(std::string_view json);

  const std::vector<Step>& Steps() const { return steps_; }

  /// Plays the steps from the next frame on, in place of any replay started before.
  void Start(MessageHandler onMessage) const;

 private:
  std::vector<Step> steps_;
};

}  // namespace kiln
