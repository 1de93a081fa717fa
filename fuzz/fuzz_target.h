#pragma once

#include <string_view>

// FUZZ_TARGET(name) { ... input ... } defines a target's one entry function, and registers it by name. Built for
// libFuzzer, a program holds one target, and libfuzzer_entry.cpp hands it each input; in the normal build fuzz_replay
// holds them all, and feeds one the stored inputs.
//
// An input may be refused with a kiln::Error, which the entry takes as the sound answer to bad input. Anything else
// that escapes, and every crash or sanitizer report, is a fault.

namespace fuzz {

using Entry = void (*)(std::string_view input);

/// Runs `entry` on `input`, taking a kiln::Error as a refusal.
void Feed(Entry entry, std::string_view input);

/// Reports a broken promise of the code under test, as a crash would be.
void Require(bool holds, std::string_view promise);

bool Register(std::string_view name, Entry entry);

/// By name; null for none.
Entry Find(std::string_view name);

/// The only one registered, as in a fuzzer's program; null unless there is exactly one.
Entry Only();

}  // namespace fuzz

#define FUZZ_TARGET(name)                                                 \
  namespace fuzz::targets::name {                                         \
  void Entry(std::string_view input);                                     \
  [[maybe_unused]] const bool kRegistered = fuzz::Register(#name, Entry); \
  }                                                                       \
  void fuzz::targets::name::Entry(std::string_view input)
