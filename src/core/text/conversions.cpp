#include "core/text/conversions.h"

#include "core/crypto/crypt_utils.h"
#include "core/text/numbers.h"
#include "kiln/reflect/class.h"
#include "kiln/system/log.h"

namespace plumwick {
namespace {

struct NativeTexts {
  using ByAddress = std::map<intptr_t, std::unique_ptr<std::string>>;

  ByAddress::iterator Require(intptr_t address) {
    const auto found = live.find(address);
    if (found == live.end()) throw kiln::Error("{} is not a live address from CreateAnsi", address);
    return found;
  }

  ByAddress live;
};

std::string FirstCharacter(std::string_view delimiter) {
  if (delimiter.empty()) throw kiln::Error("the delimiter is empty");
  return kiln::ToUtf8(kiln::ToUtf32(delimiter).substr(0, 1));
}

/// The numbers between two brackets, each comma followed by `gap` characters that are skipped.
template <int N>
glm::vec<N, float> ParseVector(std::string_view text, size_t gap) {
  glm::vec<N, float> vector;
  size_t start = 1;
  for (int axis = 0; axis < N; ++axis) {
    const size_t end = axis < N - 1 ? text.find(',', start) : text.size() - 1;
    if (end == text.npos || end < start) throw kiln::Error("\"{}\" is not a vector of {} numbers", text, N);
    vector[axis] = TryParse<float>(text.substr(start, end - start)).value_or(0);
    start = end + 1 + gap;
  }
  return vector;
}

}  // namespace

std::vector<float> Extensions::ToFloatArray(std::string_view text, std::string_view delimiter) {
  std::vector<float> numbers;
  for (const std::string& part : kiln::Split(text, FirstCharacter(delimiter))) numbers.push_back(Parse<float>(part));
  return numbers;
}

std::vector<int> Extensions::ToIntArray(std::string_view text, std::string_view delimiter) {
  const std::string separator = FirstCharacter(delimiter);
  std::vector<int> numbers;
  for (const std::string& part : kiln::Split(text, separator)) {
    kiln::LogInfo("===>{}    with {}", part, separator);
    numbers.push_back(Parse<int>(part));
  }
  return numbers;
}

std::string ZNUtils::Md5(std::string_view text) { return CryptUtils::Md5(text, TextEncoding::kASCII); }

kiln::Vector2 ZNUtils::ParsePositionString(std::string_view text) {
  const size_t comma = text.find(',');
  return comma == 0 || comma == text.npos ? kiln::Vector2() : ParseVector<2>(text, 0);
}

kiln::Vector2 ZNUtils::ParseVector2String(std::string_view text) { return ParseVector<2>(text, 1); }
kiln::Vector3 ZNUtils::ParseVector3String(std::string_view text) { return ParseVector<3>(text, 1); }

intptr_t ZNUtils::CreateAnsi(std::string_view text) {
  auto copy = std::make_unique<std::string>(text);
  const auto address = reinterpret_cast<intptr_t>(copy->c_str());
  kiln::Service<NativeTexts>().live[address] = std::move(copy);
  return address;
}

void ZNUtils::ReleaseAnsi(intptr_t address) {
  NativeTexts& texts = kiln::Service<NativeTexts>();
  texts.live.erase(texts.Require(address));
}

std::string ZNUtils::AnsiToStr(intptr_t address) {
  return kiln::Service<NativeTexts>().Require(address)->second->c_str();
}

KILN_NAMESPACE(Extensions, [](kiln::Namespace& c) {
  using Text = std::string_view;
  c.Static<std::vector<float> (*)(Text, Text)>("ToFloatArray", &Extensions::ToFloatArray)
      .Names({"text", "delimiter"})
      .Static("ToFloatArray", [](Text text, char at) { return Extensions::ToFloatArray(text, at); })
      .Names({"text", "at"})
      .Static<std::vector<int> (*)(Text, Text)>("ToIntArray", &Extensions::ToIntArray)
      .Names({"text", "delimiter"})
      .Static("ToIntArray", [](Text text, char at) { return Extensions::ToIntArray(text, at); })
      .Names({"text", "at"});
});

KILN_NAMESPACE(ZNUtils, [](kiln::Namespace& c) {
  c.Static("Md5", &ZNUtils::Md5)
      .Names({"text"})
      .Static("ParsePositionString", &ZNUtils::ParsePositionString)
      .Names({"text"})
      .Static("ParseVector2String", &ZNUtils::ParseVector2String)
      .Names({"text"})
      .Static("ParseVector3String", &ZNUtils::ParseVector3String)
      .Names({"text"})
      .Static("CreateAnsi", &ZNUtils::CreateAnsi)
      .Names({"text"})
      .Static("ReleaseAnsi", &ZNUtils::ReleaseAnsi)
      .Names({"address"})
      .Static("AnsiToStr", &ZNUtils::AnsiToStr)
      .Names({"address"});
});

}  // namespace plumwick
