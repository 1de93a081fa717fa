#pragma once

#include <vector>

#include "kiln/input/input.h"
#include "kiln/reflect/class.h"
#include "kiln/system/files.h"

namespace plumwick {

/// A timetable of touches and messages from the Android side, fed to the app at the start of their frames.
class ScriptedInput {
 public:
  struct Entry {
    static void Describe(kiln::Class<Entry>& c);

    int frame = 0;
    std::optional<std::string> touch;  ///< "down", "move" or "up".
    int id = 0;
    float x = 0, y = 0;
    std::optional<std::string> message;  ///< A method of the app object, such as "Native_Callback".
    std::string text;
  };

  /// Throws an Error that names the file and the entry at fault.
  static ScriptedInput Load(const kiln::Path& file);

  /// What is due in that frame, counted from 0.
  void Feed(int frame) const;

 private:
  struct Touch {
    int id;
    kiln::TouchPhase phase;
    kiln::Vector2 position;
  };

  struct Due {
    int frame;
    std::optional<Touch> touch;
    std::string message, text;
  };

  std::vector<Due> entries_;
};

}  // namespace plumwick
