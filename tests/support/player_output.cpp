#include "support/player_output.h"

#include "kiln/system/text.h"

namespace test {

namespace {

std::vector<std::string> LinesOf(const std::string& out, std::initializer_list<std::string_view> beginnings,
                                 bool isTrimmed) {
  std::vector<std::string> lines;
  for (const std::string& line : kiln::Split(out, "\n")) {
    for (std::string_view beginning : beginnings) {
      if (!line.starts_with(beginning)) continue;
      lines.push_back(isTrimmed ? line.substr(beginning.size()) : line);
      break;
    }
  }
  return lines;
}

}  // namespace

std::vector<std::string> PlayerOutput::Printed() const { return LinesOf(out, {"LUA: "}, true); }

std::vector<std::string> PlayerOutput::Failures() const { return LinesOf(out, {"Error: ", "Exception: "}, false); }

}  // namespace test
