# Writes OUTPUT: the bytes of each file of INPUTS, and FUNCTION, which finds them by file name.
set(arrays "")
set(entries "")
set(index 0)
string(REPLACE "|" ";" INPUTS "${INPUTS}")
foreach(input ${INPUTS})
  get_filename_component(name ${input} NAME)
  file(READ ${input} bytes HEX)
  string(LENGTH "${bytes}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
  string(APPEND arrays "constexpr char kFile${index}[] = {${bytes} 0};\n")
  string(APPEND entries "    {\"${name}\", {kFile${index}, ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT} "#include <optional>
#include <string_view>
#include <utility>

namespace plumwick {
namespace {
${arrays}
constexpr std::pair<std::string_view, std::string_view> kFiles[] = {
${entries}};
}  // namespace

std::optional<std::string_view> ${FUNCTION}(std::string_view name) {
  for (const auto& [known, bytes] : kFiles) {
    if (known == name) return bytes;
  }
  return std::nullopt;
}

}  // namespace plumwick
")
