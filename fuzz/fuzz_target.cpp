/*
 * Keeps the table from target name to entry function, and runs an entry so that a refusal returns
 * normally while a broken promise aborts the process.
 */
#include "fuzz_target.h"

#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "kiln/system/error.h"

namespace fuzz {
namespace {

std::map<std::string, Entry, std::less<>>& Targets() {
  // Built on first use, so the registrations that FUZZ_TARGET runs while globals are initialised
  // find it ready, whatever order the source files come in.
  static std::map<std::string, Entry, std::less<>> targets;
  return targets;
}

}  // namespace

void Feed(Entry entry, std::string_view input) {
  try {
    entry(input);
  } catch (const kiln::Error&) {
    // Refused, as bad input should be.
  }
}

void Require(bool holds, std::string_view promise) {
  if (holds) return;
  fmt::print(stderr, "broken: {}\n", promise);
  std::abort();
}

// The first entry under a name stays; a second one gets false.
bool Register(std::string_view name, Entry entry) { return Targets().emplace(name, entry).second; }

Entry Find(std::string_view name) {
  const auto found = Targets().find(name);
  return found == Targets().end() ? nullptr : found->second;
}

Entry Only() { return Targets().size() == 1 ? Targets().begin()->second : nullptr; }

}  // namespace fuzz
