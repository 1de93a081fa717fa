/*
 * Feeds the same texts to ParseJson and to nlohmann's own parser and expects the same outcome from
 * both. Two helpers turn a parse into one string, either the dumped tree or the error message, so
 * a single comparison covers good and bad input alike. The second test covers the one limit where
 * the two differ, the nesting depth.
 */
#include "kiln/reflect/json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kiln/system/error.h"

namespace {

using namespace kiln;

/// What the library's own parser makes of `text`: the tree, or its message less the error code.
std::string AsTheLibraryReadsIt(std::string_view text) {
  try {
    return Json::parse(text).dump();
  } catch (const Json::exception& failure) {
    const std::string_view message = failure.what();
    // If the message has no space, find gives npos, and npos + 1 wraps to 0, so the whole message
    // is kept.
    return std::string(message.substr(message.find(' ') + 1));
  }
}

std::string AsRead(std::string_view text) {
  try {
    return ParseJson(text).dump();
  } catch (const Error& failure) {
    return failure.what();
  }
}

std::string Nested(int depth, std::string_view inside) {
  return std::string(depth, '[') + std::string(inside) + std::string(depth, ']');
}

TEST(Json, TextReadsAsTheLibraryReadsIt) {
  std::string manyKeys = "{";
  // The keys repeat after k69, so k0 to k29 come twice; k3 gets 3, then 73, then the object added
  // last.
  for (int i = 0; i < 100; ++i) manyKeys += fmt::format(R"("k{}": {},)", i % 70, i);
  manyKeys += R"("k3": {"last": [1, {"x": null}]}})";
  const std::string texts[] = {
      R"({"a": 1, "b": [true, null, 1.5, -2, 18446744073709551615, "\u00e9"], "c": {"d": {}}})",
      R"({"a": 1, "b": 2, "a": {"c": [3]}, "b": 4})",
      manyKeys,
      "\xEF\xBB\xBF[1]",
      R"("alone")",
      "7",
      "",
      "{",
      R"({"a" 1})",
      "[1,]",
      "{} x",
      "[1] [2]",
      "nul",
      R"(["\ud800"])",
      "[1, {\"a\": [2, 3}]",
  };
  for (const std::string& text : texts) EXPECT_EQ(AsRead(text), AsTheLibraryReadsIt(text)) << text;
}

TEST(Json, NothingMayLieInsideMoreThan256ArraysAndObjects) {
  constexpr char kTooDeep[] = "JSON nested more than 256 deep";
  // The limit counts what encloses a value, so 257 empty arrays pass, as the innermost lies inside
  // 256, while a 1 inside 257 does not.
  const std::pair<std::string, bool> cases[] = {
      {Nested(256, "1"), true},
      {Nested(257, ""), true},
      {Nested(256, "{}"), true},
      {Nested(255, R"({"a": 1})"), true},
      {Nested(257, "1"), false},
      {Nested(258, ""), false},
      {Nested(256, R"({"a": 1})"), false},
      {std::string(100'000, '['), false},
  };
  for (const auto& [text, isRead] : cases) {
    EXPECT_EQ(AsRead(text), isRead ? AsTheLibraryReadsIt(text) : kTooDeep) << text.size();
  }
}

}  // namespace
