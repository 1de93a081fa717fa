#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace test {

/// Starts the program `words` names, found on PATH, as a child that goes with the test, even one that dies before its
/// destructors run: a child left behind would keep the test's output open, and whoever waits for it would wait for
/// ever. `inChild` runs in the child just before the program starts. Gives the child's id, or 0 when none started.
pid_t StartChild(std::vector<std::string> words, const std::function<void()>& inChild = {});

}  // namespace test
