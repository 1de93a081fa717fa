#pragma once

#include <nlohmann/json_fwd.hpp>

#include "kiln/reflect/class_info.h"

namespace kiln {

/// Only declared here: include <nlohmann/json.hpp> to look inside one.
using Json = nlohmann::ordered_json;

/// Throws an Error for malformed or absurdly nested text. A byte-order mark is skipped.
Json ParseJson(std::string_view text);

/// Fills described types from JSON. A missing key leaves its member as it was; a wrong value throws an Error that says
/// where it is.
///
/// A struct is an object of its kSaved members, or an array of them in order ([1, 2] for a Vector2). An enumerator is
/// its name or its number. A map is an object, or an array of {"Key": ..., "Value": ...}.
class JsonReader {
 public:
  /// Gives what {"asset": ...} or {"object": ...} names, as the type that is wanted.
  using Resolver = std::function<Value(const Json& reference, const Type& wanted)>;

  /// For records that others wrote: unknown keys are ignored, and null reads as missing.
  JsonReader() = default;

  /// For files that authors write: an unknown key is a mistake, and references are resolved.
  explicit JsonReader(Resolver resolve) : resolve_(std::move(resolve)) {}

  void Read(const Json& json, const Type& type, void* target) const;

  /// Members are set in the order of their description. `ownKeys` are the caller's business.
  void ReadMembers(const Json& json, Instance target, std::initializer_list<std::string_view> ownKeys = {}) const;

 private:
  bool IsStrict() const { return resolve_ != nullptr; }
  bool TryRead(const Json& json, const Type& type, void* target) const;
  bool ReadEnum(const Json& json, const Type& type, void* target) const;
  bool ReadStruct(const Json& json, const Type& type, void* target) const;
  bool ReadShared(const Json& json, const Type& type, void* target) const;
  bool ReadList(const Json& json, const Type& type, void* target) const;
  bool ReadMap(const Json& json, const Type& type, void* target) const;
  void ReadMember(const Json& json, const Member& member, Instance target) const;

  Resolver resolve_;
};

/// A record's kSaved members in order. Enumerators are numbers, and a map of records is an array of Key and Value.
Json WriteJson(const Type& type, const void* value);

namespace detail {

void ReadRecord(std::string_view text, const Type& type, void* record);
std::string WriteRecord(const Type& type, const void* record);

}  // namespace detail

/// Lays JSON text over a record, leniently. On failure it throws, and the record may be half read.
template <class Record>
void FromJson(std::string_view text, Record& record) {
  detail::ReadRecord(text, TypeOf<Record>(), &record);
}

/// Compact UTF-8.
template <class Record>
std::string ToJson(const Record& record) {
  return detail::WriteRecord(TypeOf<Record>(), &record);
}

}  // namespace kiln
