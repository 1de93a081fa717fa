/*
 * Checks the JSON model by comparing written text and failure messages. Text goes in through the
 * JSONObject and JSONArray constructors, which throw on input they cannot read, and comes back
 * through ToString, Write or the typed getters. FailureOf turns a throw into a string, so a
 * failing case reads like any other comparison. The early tests cover reading, the middle ones
 * typed access and shared maps, and the last ones quoting, layout and the tokenizer's position.
 */
#include <sstream>

#include "core/json/char_at_extention.h"
#include "core/json/json_object.h"
#include "core/json/json_tokener.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace testing;

// Runs the action once and gives its outcome as text. A std::exception of another type keeps its
// message behind a prefix, so an expected message also pins the exception type.
std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const JSONException& failure) {
    return failure.what();
  } catch (const std::exception& failure) {
    return std::string("not a JSONException: ") + failure.what();
  }
  return "no failure";
}

std::string Compact(const JSONValue& value) { return JSONObject::ValueToString(value); }

TEST(JsonModel, UnquotedTokensBecomeNumbersOrStayText) {
  struct Case {
    std::string token;
    std::string written;  // as the compact writer gives the value
  };
  // A leading 0x means hexadecimal and a leading 0 octal: 017 gives 1 * 8 + 7 = 15. Since 9 is no
  // octal digit, 09 is read as decimal, and 0x without digits stays text. 0xFFFFFFFF fills 32 bits
  // and wraps to -1, while 2147483648, one above the largest int32_t, does not come out as a bare
  // integer.
  const Case cases[] = {
      {"0x1F", "31"},
      {"0X10", "16"},
      {"0x", "\"0x\""},
      {"017", "15"},
      {"09", "9"},
      {"0", "0"},
      {"0.5", "\"0.5\""},
      {"-12", "-12"},
      {"+7", "7"},
      {"1e3", "\"1000\""},
      {"2147483648", "\"2147483648\""},
      {"0xFFFFFFFF", "-1"},
      {"abc", "\"abc\""},
      {"true", "\"true\""},
      {"null", "\"null\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Compact(JSONObject::StringToValue(c.token)), c.written) << c.token;
  // The compact writer puts a double in quotes, so the table cannot tell it from text; the stored
  // type has to be asked for separately.
  EXPECT_TRUE(JSONObject::StringToValue("1e3").If<double>());
  EXPECT_TRUE(JSONObject::StringToValue("017").If<int32_t>());
}

TEST(JsonModel, LenientTextIsRead) {
  // Single quotes, bare words, a semicolon between members and a comma before the closing brace
  // are all accepted.
  JSONObject single(R"({'a':'x', b : y ; c:1,})");
  EXPECT_EQ(single.ToString(), R"({"a":"x","b":"y","c":1})");
  JSONObject words(R"({"a":true,"b":null, "n": {"a": 0x1F, "b": 010, "c": 1.50}})");
  // The words true and null stay strings when read and are therefore written in quotes. 010 is
  // octal 8, and 1.50 is a double that loses its trailing zero.
  EXPECT_EQ(words.ToString(), R"({"a":"true","b":"null","n":{"a":31,"b":8,"c":"1.5"}})");
  EXPECT_EQ(*words.GetJSONObject("n")->Get("c").If<double>(), 1.5);
  // A bare key goes through number conversion too, so the member is named 16 and cannot be found
  // as 0x10.
  EXPECT_EQ(JSONObject("{0x10: 1}").GetKeys(), std::vector<std::string>{"16"});
  // Only the slash that follows < gets a backslash; the later one is written as it is.
  EXPECT_EQ(JSONObject(R"({"k":"a</b/c"})").ToString(), R"({"k":"a<\/b/c"})");
  EXPECT_EQ(JSONObject(R"({"a":1} {"b":2})").Length(), 1) << "what follows is not read";

  // A comma with no value before it stands for null, but one just before the closing bracket adds
  // no element.
  EXPECT_EQ(*JSONArray("[ , 2 ]").ToString(), "[null,2]");
  EXPECT_EQ(*JSONArray("[1,,2]").ToString(), "[1,null,2]");
  EXPECT_EQ(*JSONArray("[1,]").ToString(), "[1]");
  EXPECT_EQ(*JSONArray("[]").ToString(), "[]");
  EXPECT_EQ(JSONArray(R"(["\u0041\t\"", 'it"s'])").GetString(0), "A\t\"");
}

TEST(JsonModel, ReadingFailsWithItsMessageAndPlace) {
  // The number counts characters read so far. In {"a":1 "b":2} the quote that opens the second key
  // is the eighth, hence 8. In {"a":} the brace is the sixth, yet the message gives 5. The
  // duplicate key and the bad hexadecimal digits are reported without a place.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"a":1 "b":2})", "Expected a ',' or '}' at character 8"},
      {"", "A JSONObject text must begin with '{' at character 0"},
      {R"({"a":1,)", "A JSONObject text must end with '}' at character 6"},
      {R"({"a" 1})", "Expected a ':' after a key at character 6"},
      {R"({"a":})", "Missing value at character 5"},
      {"{\"a\":\"x\ny\"}", "Unterminated string at character 8"},
      {R"({"a":"\q"})", "Illegal escape. at character 8"},
      {R"({"a":"\u00)", "Substring bounds error at character 10"},
      {R"({"a":1,"a":2})", "Duplicate key \"a\""},
      {R"({"a":[1 "x"]})", "Expected a ',' or ']' at character 9"},
      {R"({"a":( 1 )})", "A JSONArray text must start with '[' at character 6"},
      {R"({"a":"\u00zz"})", "not a JSONException: \"00zz\" is not a hexadecimal number"},
  };
  for (const auto& [text, message] : cases) {
    // The braces matter: JSONObject(text); as a statement would declare a variable named text and
    // parse nothing.
    EXPECT_EQ(FailureOf([&] { JSONObject{text}; }), message) << text;
  }
  // A raw tab may stand inside a string, unlike the raw line break in the table above.
  EXPECT_EQ(JSONObject("{\"a\":\"x\ty\"}").GetString("a"), "x\ty");
  EXPECT_EQ(JSONArray("[1 2]").GetString(0), "1 2") << "a blank does not end a token";
}

TEST(JsonModel, DeepNestingFailsInsteadOfOverflowingTheStack) {
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  EXPECT_THAT(FailureOf([&] { JSONArray{deep}; }), StartsWith("Nested too deeply"));
  // The limit is inclusive: exactly kMaxJsonNesting open brackets are still read.
  const std::string allowed = std::string(kMaxJsonNesting, '[') + std::string(kMaxJsonNesting, ']');
  EXPECT_EQ(FailureOf([&] { JSONArray{allowed}; }), "no failure");
  EXPECT_THAT(FailureOf([&] { JSONObject{"{\"a\":" + deep + "}"}; }), StartsWith("Nested too deeply"));

  auto looped = std::make_shared<JSONArray>();
  looped->Put(looped);
  EXPECT_EQ(looped->ToString(), std::nullopt) << "an array that holds itself cannot be written";
  // The array owns itself through the shared pointer in its list. Emptying the list breaks that
  // cycle; otherwise the array would never be freed.
  looped->GetList().clear();
}

TEST(JsonModel, TypedAccessConvertsOrFails) {
  JSONObject object;
  object.Put("text", std::string(" 42 ")).Put("half", 2.5).Put("odd", 3.5).Put("four", std::string("4.0"));
  object.Put("yes", std::string("TRUE")).Put("zero", 0).Put("word", std::string("yes")).Put("flag", true);
  EXPECT_EQ(object.GetInt("text"), 42);
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(object.GetInt("half"), 2);
  EXPECT_EQ(object.GetInt("odd"), 4);
  EXPECT_EQ(object.GetInt("flag"), 1);
  // Text converts only if it reads as a whole number. Blanks around 42 do no harm, but 4.0 is
  // refused.
  EXPECT_EQ(FailureOf([&] { object.GetInt("four"); }), R"(JSONObject["four"] is not an int.)");
  EXPECT_TRUE(object.GetBool("yes"));
  EXPECT_FALSE(object.GetBool("zero"));
  EXPECT_THAT(FailureOf([&] { object.GetBool("word"); }), StartsWith(R"(JSONObject["word"])"));
  EXPECT_FLOAT_EQ(object.GetFloat("zero"), 0);
  // A bool counts as 1 for GetInt, yet GetFloat rejects it.
  EXPECT_EQ(FailureOf([&] { object.GetFloat("flag"); }), R"(JSONObject["flag"] is not an Float.)");
  EXPECT_EQ(object.GetString("flag"), "True");
  EXPECT_EQ(FailureOf([&] { object.Get("a b"); }), R"(JSONObject["a b"] not found.)");
  EXPECT_EQ(FailureOf([&] { object.GetJSONObject("text"); }), R"(JSONObject["text"] is not a JSONObject.)");
  EXPECT_EQ(FailureOf([&] { object.GetJSONArray("text"); }), R"(JSONObject["text"] is not a JSONArray.)");

  // Putting null removes the member, whereas PutOnce with null leaves an existing one untouched
  // and raises no duplicate error.
  object.Put("text", nullptr);
  EXPECT_FALSE(object.HasKey("text"));
  object.PutOnce("zero", nullptr);
  EXPECT_EQ(object.GetInt("zero"), 0);
  EXPECT_EQ(FailureOf([&] { object.PutOnce("zero", 1); }), "Duplicate key \"zero\"");
  EXPECT_EQ(FailureOf([&] { object.Put(std::nullopt, 1); }), "Null key.");
  object.Put("zero", 9);
  EXPECT_EQ(object.GetInt("zero"), 9) << "Put replaces";

  JSONArray array("[\"a\", {}, [], null]");
  EXPECT_EQ(array.Opt(-1).HasValue(), false);
  EXPECT_TRUE(array.IsNull(-1));
  EXPECT_TRUE(array.IsNull(array.Length()));
  EXPECT_FALSE(array.IsNull(3)) << "the word null is text";
  EXPECT_EQ(FailureOf([&] { array.Get(7); }), "JSONArray[7] not found.");
  EXPECT_EQ(FailureOf([&] { array.GetString(1); }), "JSONArray[1] not a string.");
  EXPECT_EQ(FailureOf([&] { array.GetJSONObject(0); }), "JSONArray[0] is not a JSONObject.");
  EXPECT_EQ(FailureOf([&] { array.GetJSONArray(0); }), "JSONArray[0] is not a JSONArray.");
  EXPECT_EQ(array.OptString(9, "fallback"), "fallback");
  // OptString writes an element that is not a string as text, where GetString fails on the same
  // index. The fallback serves an index past the end.
  EXPECT_EQ(array.OptString(1), "{}");
  // GetList gives the live list, so pushing to it lengthens the array from 4 to 5 elements.
  array.GetList().push_back(5);
  EXPECT_EQ(array.Length(), 5);
  EXPECT_TRUE(array.Remove(4));
  EXPECT_FALSE(array.Remove(4));
  EXPECT_EQ(array.Join("|"), R"("a"|{}|[]|"null")");

  JSONArray names("[\"x\", \"y\", \"z\"]");
  // Names and values are paired by index. There is no value at index 2, so z gets no member.
  const auto zipped = JSONArray("[1, 2]").ToJSONObject(&names);
  EXPECT_EQ(zipped->ToString(), R"({"x":1,"y":2})");
  EXPECT_EQ(JSONArray().ToJSONObject(&names), nullptr);
}

TEST(JsonModel, AnObjectAdoptsTheMapItIsGivenAndSharesItsChanges) {
  auto members = std::make_shared<JSONObject::Members>();
  members->Put("a", 1);
  members->Put("b", std::string("two"));
  JSONObject made(members);
  EXPECT_EQ(made.Length(), 2);
  EXPECT_EQ(made.ToString(), R"({"a":1,"b":"two"})");
  made.Put("c", 3);
  EXPECT_TRUE(members->contains("c")) << "no copy: the object writes into the given map";
  EXPECT_EQ(&made.GetMap(), members.get());

  JSONObject set;
  set.SetMap(members);
  // Both objects now write into one map, which is why c, put through the first, shows up here.
  EXPECT_EQ(set.GetKeys(), (std::vector<std::string>{"a", "b", "c"}));
  set.SetMap(nullptr);
  EXPECT_EQ(set.Length(), 0) << "no map is a new empty one";
  EXPECT_EQ(JSONObject(std::shared_ptr<JSONObject::Members>()).ToString(), "{}");
}

TEST(JsonModel, TheTwoQuotingFormsAndIndentedWriting) {
  // The literal is split because a hexadecimal escape takes in every hex digit after it: \x01b
  // would be read as one escape. The bytes C2 85 are the UTF-8 form of the control character
  // U+0085.
  const std::string control =
      "a\x01"
      "b\xC2\x85"
      "c";
  // The form that returns a string drops \x01 and keeps U+0085 as it is; the form that writes to a
  // stream escapes both. Below, an object's ToString follows the first and an array's the second.
  EXPECT_EQ(JSONObject::Quote(control),
            "\"ab\xC2\x85"
            "c\"");
  std::ostringstream quoted;
  JSONObject::Quote(control, quoted);
  EXPECT_EQ(quoted.str(), R"("a\u0001b\u0085c")");
  EXPECT_EQ(JSONObject::Quote(""), "\"\"");

  JSONObject object;
  object.Put("t", control);
  EXPECT_EQ(object.ToString(),
            "{\"t\":\"ab\xC2\x85"
            "c\"}");
  auto inArray = std::make_shared<JSONArray>();
  inArray->Put(control);
  EXPECT_EQ(inArray->ToString(), R"(["a\u0001b\u0085c"])");

  JSONObject one;
  one.Put("a", 1);
  std::ostringstream written;
  one.Write(written, 2, 0);
  // A single member stays on the line of its braces even when indenting is on; from two members
  // on, each gets its own line.
  EXPECT_EQ(written.str(), R"({"a": 1})");
  JSONObject two("{\"a\": 1, \"b\": [1, 2]}");
  std::ostringstream indented;
  two.Write(indented, 2, 0);
  EXPECT_EQ(indented.str(), "{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ]\n}");
  EXPECT_EQ(JSONArray("[1, [2]]").ToString(2), "[\n  1,\n  [2]\n]");
}

TEST(JsonModel, TheTokenizerStepsBackOnce) {
  JSONTokener tokener("ab, cd\nef");
  EXPECT_EQ(tokener.Next(), 'a');
  tokener.Back();
  EXPECT_EQ(FailureOf([&] { tokener.Back(); }), "Stepping back two steps is not supported");
  EXPECT_EQ(tokener.NextTo(','), "ab");
  EXPECT_EQ(tokener.next(','), ',');
  // The blank is consumed although the call fails, so the position is now 4.
  EXPECT_EQ(FailureOf([&] { tokener.next('x'); }), "Expected 'x' and instead saw ' ' at character 4");
  // A search that finds nothing puts the position back, so the text after the blank can still be
  // read.
  EXPECT_EQ(tokener.SkipTo('z'), JSONTokener::kEnd);
  EXPECT_EQ(tokener.ToString(), " at character 4");
  EXPECT_EQ(tokener.NextTo(u"\n"), "cd");
  // SkipTo stops in front of the character it finds, which is why the next read returns f again.
  EXPECT_EQ(tokener.SkipTo('f'), 'f');
  EXPECT_EQ(tokener.Next(1), "f");
  EXPECT_EQ(FailureOf([&] { tokener.Next(1); }), "Substring bounds error at character 9");
  EXPECT_FALSE(tokener.More());
  EXPECT_EQ(JSONTokener::Dehexchar('b'), 11);
  EXPECT_EQ(JSONTokener::Dehexchar('g'), -1);
  // The index counts characters, not bytes: é takes two bytes in UTF-8 and comes back whole.
  EXPECT_EQ(CharAtExtention::CharAt("aé", 1), "é");
  EXPECT_EQ(CharAtExtention::CharAt("a", 1), "");
  EXPECT_EQ(CharAtExtention::CharAt("a", -1), "");
  // The explicit length carries the NUL into the view; built from the bare literal, it would end
  // after a.
  JSONTokener stopped(std::string_view("a\0b", 3));
  EXPECT_EQ(stopped.Next(), 'a');
  EXPECT_EQ(stopped.Next(), JSONTokener::kEnd) << "a NUL ends the text";
}

}  // namespace
}  // namespace plumwick
