// What libFuzzer calls, in a program built of one target.

#include <cstddef>
#include <cstdint>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Entry entry = fuzz::Only();
  fuzz::Require(entry != nullptr, "a fuzzer's program holds one target");
  fuzz::Feed(entry, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
