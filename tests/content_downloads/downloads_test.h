#pragma once

#include <string>

#include "support/engine_test.h"
#include "support/http_server.h"

namespace test {

/// An engine and a server that misbehaves on demand.
class DownloadsTest : public EngineTest {
 protected:
  /// Bytes that differ from place to place, so that a piece in the wrong place shows.
  static std::string Bytes(size_t count, unsigned seed = 1) {
    std::string bytes(count, '\0');
    unsigned state = seed;
    for (char& byte : bytes) {
      state = state * 1'103'515'245u + 12'345u;
      byte = static_cast<char>(state >> 24);
    }
    return bytes;
  }

  HttpServer server;
};

}  // namespace test
