#pragma once

#include <optional>
#include <string>

#include "kiln/reflect/json.h"

namespace plumwick {

/// The base of every package that goes over a connection. An application derives its packages from its descendants.
class INetPackage {
 public:
  virtual ~INetPackage() = default;

  /// Nothing in the base.
  virtual std::optional<std::string> ToJson() const { return std::nullopt; }

  /// Does nothing in the base.
  virtual void SerializeFromJson(const kiln::Json& /*parsed*/) {}

  /// Parses the text, throwing for malformed JSON, and hands the tree to the form above.
  void SerializeFromJson(std::string_view text);
};

}  // namespace plumwick
