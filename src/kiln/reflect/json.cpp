/*
 * Converts between JSON text, the library's tree and objects known by their Type. For reading,
 * ParseJson drives TreeBuilder to make the tree, and JsonReader::TryRead then picks a reader by
 * Kind, which calls back into Read for nested items and members. Writing recurses through
 * WriteJson in the same way. Whether a JsonReader has a resolver decides how strict it is
 * throughout. Members pass through temporary Values, because a Member copies its value in and out.
 */
#include "kiln/reflect/json.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "kiln/system/error.h"

namespace kiln {
namespace {

using detail::As;

constexpr int kDeepestNesting = 256;

/// Runs `read`, and puts `place` in front of what goes wrong in it.
template <class Reader>
void At(std::string_view place, Reader read) {
  // Nested calls build a path from the inside out, such as `Level.points: item 2: expected
  // integer, not [1]`.
  try {
    read();
  } catch (const std::exception& failure) {
    throw Error("{}: {}", place, failure.what());
  }
}

// Invalid UTF-8 is replaced, since dump would otherwise throw, even while Quote is putting an
// error message together.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Quote(const Json& json) {
  constexpr size_t kLongestQuote = 40;
  const std::string text = Dump(json);
  return text.size() <= kLongestQuote ? text : std::string("this ") + json.type_name();
}

Value PlainValue(const Json& json) {
  if (json.is_boolean()) return json.get<bool>();
  // This must come before the integer test, which also accepts unsigned numbers.
  // 18446744073709551615 would turn into -1 as an int64_t; as a double it is merely rounded.
  if (json.is_number_unsigned() && json.get<uint64_t>() > INT64_MAX) return json.get<double>();
  if (json.is_number_integer()) return json.get<int64_t>();
  if (json.is_number()) return json.get<double>();
  if (json.is_string()) return json.get<std::string>();
  return {};
}

bool IsReference(const Json& json) { return json.is_object() && (json.contains("asset") || json.contains("object")); }

Json WriteMembers(Instance record) {
  Json json = Json::object();
  record.type->ForEachSaved([&](const Member& member) {
    const Value value = Value::Blank(*member.type);
    member.Get(record.As(*member.owner), value.Data());
    json[member.name] = WriteJson(*member.type, value.Data());
  });
  return json;
}

Json WriteList(const Type& type, const void* list) {
  Json json = Json::array();
  // One element serves the whole loop, as each `get` assigns over the last one.
  const Value element = Value::Blank(*type.element);
  for (size_t i = 0; i < type.list->size(list); ++i) {
    type.list->get(list, i, element.Data());
    json.push_back(WriteJson(*type.element, element.Data()));
  }
  return json;
}

Json WriteMap(const Type& type, void* map) {
  const bool holdsRecords = type.element->kind == Kind::kStruct || type.element->kind == Kind::kShared;
  Json json = holdsRecords ? Json::array() : Json::object();
  type.map->forEach(map, [&](const void* keyAddress, void* mappedAddress) {
    const Json key = WriteJson(*type.key, keyAddress);
    const Json mapped = WriteJson(*type.element, mappedAddress);
    if (holdsRecords) {
      json.push_back({{"Key", key}, {"Value", mapped}});
    } else {
      // JSON object keys are strings, so an integer key 7 is written as "7"; ReadMap parses it
      // back.
      json[key.is_string() ? key.get<std::string>() : key.dump()] = mapped;
    }
  });
  return json;
}

/// The double that prints as `number` does: 0.1, not 0.10000000149.
double AsPrinted(float number) {
  const std::string text = fmt::format("{}", number);
  // from_chars leaves its output alone when it fails, so the plain conversion is the fallback.
  double widened = number;
  std::from_chars(text.data(), text.data() + text.size(), widened);
  return widened;
}

/// Builds the tree from the library's events, as its own parser does, in time linear in the text, and refuses anything
/// inside more than kDeepestNesting open arrays and objects. A repeated key keeps its place and takes the later value.
class TreeBuilder {
 public:
  explicit TreeBuilder(Json& root) : root_(root) {}

  bool null() { return Place(nullptr); }
  bool boolean(bool value) { return Place(value); }
  bool number_integer(Json::number_integer_t value) { return Place(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Place(value); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return Place(value); }
  bool string(Json::string_t& value) { return Place(std::move(value)); }
  bool binary(Json::binary_t& value) { return Place(std::move(value)); }
  bool start_object(size_t) { return Open(Json::value_t::object); }
  bool start_array(size_t) { return Open(Json::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  // Finds or adds the member called `name` and leaves slot_ on its value, where the next Put
  // writes.
  bool key(Json::string_t& name) {
    LimitNesting();
    Container& object = open_.back();
    // As a plain list: the map's own lookups search it.
    Json::object_t::Container& members = object.json->get_ref<Json::object_t&>();
    // A small object is searched; a large one is indexed, so that many keys cost no more than few.
    if (members.size() < kIndexedFrom) {
      const auto found = std::ranges::find(members, name, &Json::object_t::value_type::first);
      slot_ = found != members.end() ? &found->second : nullptr;
    } else {
      // The index is built once, at the first key that finds 32 members, and each later key keeps
      // it in step. It holds positions because the list moves its members when it grows. For the
      // 33rd distinct key, 0 to 31 are indexed, the new name gets 32, and emplace_back puts it
      // there.
      if (object.index.empty()) {
        for (size_t i = 0; i < members.size(); ++i) object.index.emplace(members[i].first, i);
      }
      const auto [found, isNew] = object.index.try_emplace(name, members.size());
      slot_ = isNew ? nullptr : &members[found->second].second;
    }
    // The index has copied the name by now, so it can be moved from. The address in slot_ holds
    // until this object gains another key, and the value arrives before that.
    if (!slot_) slot_ = &members.emplace_back(std::move(name), nullptr).second;
    return true;
  }

  template <class Exception>
  bool parse_error(size_t, const std::string&, const Exception& failure) {
    // Throwing leaves the parser at once, and ParseJson turns the exception into an Error.
    throw failure;
  }

 private:
  static constexpr size_t kIndexedFrom = 32;

  struct Container {
    // The address stays valid while the container is open, because only the innermost container
    // grows and its parents stay still.
    Json* json;
    std::unordered_map<std::string, size_t> index;  ///< Of an object's keys, once it has many.
  };

  void LimitNesting() const {
    // With 257 containers open, the next key or value throws, while an empty 257th container
    // passes. This also limits how deep TryRead recurses over a parsed tree.
    if (std::ssize(open_) > kDeepestNesting) throw Error("JSON nested more than {} deep", kDeepestNesting);
  }

  // Stores the value as the root, at the end of the open array or in slot_, and returns its
  // address so that Open can keep it.
  template <class Value>
  Json* Put(Value&& value) {
    LimitNesting();
    if (open_.empty()) {
      root_ = Json(std::forward<Value>(value));
      return &root_;
    }
    Json& container = *open_.back().json;
    if (container.is_array()) return &container.get_ref<Json::array_t&>().emplace_back(std::forward<Value>(value));
    *slot_ = Json(std::forward<Value>(value));
    return slot_;
  }

  template <class Value>
  bool Place(Value&& value) {
    Put(std::forward<Value>(value));
    return true;
  }

  bool Open(Json::value_t kind) {
    // Put runs before the push, so the new container lands in its parent and not in itself.
    open_.push_back({Put(kind), {}});
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Container> open_;
  Json* slot_ = nullptr;
};

}  // namespace

Json ParseJson(std::string_view text) {
  Json root;
  TreeBuilder builder(root);
  try {
    Json::sax_parse(text, &builder);
  } catch (const Json::exception& failure) {
    const std::string_view message = failure.what();
    // Without a space, `find` gives npos, and npos + 1 is 0, so the message is kept whole.
    throw Error(std::string(message.substr(message.find(' ') + 1)));  // less the library's own error code
  }
  return root;
}

// TryRead answers false for JSON of the wrong form, which becomes an error here. Failures deeper
// down have already thrown, with their place in front.
void JsonReader::Read(const Json& json, const Type& type, void* target) const {
  if (!TryRead(json, type, target)) throw Error("expected {}, not {}", type.Name(), Quote(json));
}

bool JsonReader::TryRead(const Json& json, const Type& type, void* target) const {
  // An empty Value is tried first. When the type refuses it, a lenient reader still reports
  // success and a strict one fails.
  if (json.is_null()) return Value().ConvertTo(type, target) || !IsStrict();

  // The kind is checked as well as the keys, so a struct that has a member called "asset" is still
  // read as a struct.
  const bool canRefer = type.kind == Kind::kRef || type.kind == Kind::kShared || type.kind == Kind::kValue;
  if (resolve_ && canRefer && IsReference(json)) return resolve_(json, type).ConvertTo(type, target);

  switch (type.kind) {
    case Kind::kClass:
      return json.is_string() && (detail::As<const ClassInfo*>(target) = FindClass(json.get<std::string>()));
    case Kind::kEnum:
      return ReadEnum(json, type, target);
    case Kind::kStruct:
      return ReadStruct(json, type, target);
    case Kind::kShared:
      return ReadShared(json, type, target);
    case Kind::kList:
      return ReadList(json, type, target);
    case Kind::kMap:
      return ReadMap(json, type, target);
    case Kind::kOptional:
      // Null was dealt with above, so there is content to read. The fresh value stays in the
      // optional even if reading it fails.
      return TryRead(json, *type.element, type.optional->emplace(target));
    default:
      // Arrays and objects are refused first, because PlainValue would turn them into an empty
      // Value.
      return json.is_primitive() && PlainValue(json).ConvertTo(type, target);
  }
}

bool JsonReader::ReadEnum(const Json& json, const Type& type, void* target) const {
  const ClassInfo& enumeration = type.GetClass();
  if (json.is_string()) {
    const Member* enumerator = enumeration.Find(json.get_ref<const std::string&>());
    return enumerator && enumerator->constant.ConvertTo(type, target);
  }
  // A lenient reader takes numbers that Allows would refuse, but the underlying type must still
  // hold them: 300 fails for a uint8_t enumeration either way.
  return json.is_number_integer() && (!IsStrict() || enumeration.Allows(json.get<int64_t>())) &&
         type.WriteInteger(target, json.get<int64_t>());
}

bool JsonReader::ReadStruct(const Json& json, const Type& type, void* target) const {
  const Instance record{&type.GetClass(), target};
  if (json.is_primitive()) return PlainValue(json).ConvertTo(type, target);
  if (json.is_object()) {
    ReadMembers(json, record);
    return true;
  }
  if (!IsStrict()) return false;

  // Members are filled by position. For two members, [1] sets the first and leaves the second
  // alone, while [1, 2, 3] sets both and then fails, as `next` stops at 2.
  size_t next = 0;
  record.type->ForEachSaved([&](const Member& member) {
    if (next < json.size()) ReadMember(json[next++], member, record);
  });
  return next == json.size();
}

bool JsonReader::ReadShared(const Json& json, const Type& type, void* target) const {
  const ClassInfo& recordClass = type.GetClass();
  if (!json.is_object() || !recordClass.createShared) return false;
  // A new record is filled before the pointer is replaced, so a failure leaves the old pointer in
  // place, and other holders of the old record see no change.
  std::shared_ptr<void> record = recordClass.createShared();
  ReadMembers(json, {&recordClass, record.get()});
  type.shared->set(target, std::move(record));
  return true;
}

bool JsonReader::ReadList(const Json& json, const Type& type, void* target) const {
  if (!json.is_array()) return false;
  type.list->resize(target, json.size());
  for (size_t i = 0; i < json.size(); ++i) {
    // Each item starts blank, so a key it lacks gives the default and not the previous item's
    // value.
    const Value element = Value::Blank(*type.element);
    At(fmt::format("item {}", i + 1), [&] { Read(json[i], *type.element, element.Data()); });
    type.list->set(target, i, element.Data());
  }
  return true;
}

bool JsonReader::ReadMap(const Json& json, const Type& type, void* target) const {
  if (json.is_primitive()) return false;
  // Moving a blank map in drops the old entries, so the JSON replaces the map and does not add to
  // it.
  type.move(target, Value::Blank(type).Data());
  const auto readEntry = [&](const Json& key, const Json& mapped) {
    At(Dump(key), [&] {
      const Value keyValue = Value::Blank(*type.key);
      // Object keys arrive as strings, so "7" is parsed to the number 7 for an integer key.
      const bool isNumberInQuotes = key.is_string() && type.key->kind == Kind::kInteger;
      Read(isNumberInQuotes ? ParseJson(key.get<std::string>()) : key, *type.key, keyValue.Data());
      // `insert` returns the mapped value of an existing key too, so a repeated key is read over
      // the earlier entry.
      Read(mapped, *type.element, type.map->insert(target, keyValue.Data()));
    });
  };
  for (const auto& [name, entry] : json.items()) {
    if (json.is_object()) {
      readEntry(name, entry);
    } else if (entry.is_object()) {
      // A missing Key or Value reads as null, and array entries that are not objects are skipped.
      readEntry(entry.value("Key", Json()), entry.value("Value", Json()));
    }
  }
  return true;
}

void JsonReader::ReadMembers(const Json& json, Instance target, std::initializer_list<std::string_view> ownKeys) const {
  if (!json.is_object()) throw Error("expected {}, not {}", target.type->name, Quote(json));
  for (const auto& [key, value] : json.items()) {
    // Unknown keys are looked for before a member is set, so a misspelt one leaves the target
    // untouched.
    if (!IsStrict() || std::ranges::find(ownKeys, key) != ownKeys.end()) continue;
    const Member* member = target.type->Find(key);
    if (!member || !(member->flags & kSaved)) throw Error("{} has no field \"{}\"", target.type->name, key);
  }
  target.type->ForEachSaved([&](const Member& member) {
    const auto found = json.find(member.name);
    if (found == json.end() || std::ranges::find(ownKeys, member.name) != ownKeys.end()) return;
    if (IsStrict() || !found->is_null()) ReadMember(*found, member, target);
  });
}

void JsonReader::ReadMember(const Json& json, const Member& member, Instance target) const {
  At(target.type->name + "." + member.name, [&] {
    void* self = target.As(*member.owner);
    const Value value = Value::Blank(*member.type);
    // The present value is fetched first, so a nested struct keeps what the JSON omits: {"x": 1}
    // over (5, 6) gives (1, 6). Set runs only after a successful read.
    member.Get(self, value.Data());
    Read(json, *member.type, value.Data());
    member.Set(self, value.Data());
  });
}

Json WriteJson(const Type& type, const void* value) {
  // The map and optional operations take a non-const address, but nothing is written through it
  // here.
  void* address = const_cast<void*>(value);
  switch (type.kind) {
    case Kind::kBool:
      return As<bool>(value);
    case Kind::kInteger:
    case Kind::kEnum:
      return type.ReadInteger(value);
    case Kind::kFloat:
      return type.size == sizeof(float) ? AsPrinted(As<float>(value)) : As<double>(value);
    case Kind::kString:
      return As<std::string>(value);
    case Kind::kStruct:
      return WriteMembers({&type.GetClass(), address});
    case Kind::kShared: {
      const std::shared_ptr<void> record = type.shared->get(value);
      return record ? WriteMembers(Instance{&type.GetClass(), record.get()}.MostDerived()) : Json();
    }
    case Kind::kList:
      return WriteList(type, value);
    case Kind::kMap:
      return WriteMap(type, address);
    case Kind::kOptional: {
      const void* content = type.optional->find(address);
      return content ? WriteJson(*type.element, content) : Json();
    }
    case Kind::kValue: {
      const Value& any = As<Value>(value);
      return any.HasValue() ? WriteJson(*any.GetType(), any.Data()) : Json();
    }
    default:
      // Refs, callbacks, events, routines and classes end up here.
      throw Error("a {} cannot be written as JSON", type.Name());
  }
}

void detail::ReadRecord(std::string_view text, const Type& type, void* record) {
  JsonReader().Read(ParseJson(text), type, record);
}

std::string detail::WriteRecord(const Type& type, const void* record) { return Dump(WriteJson(type, record)); }

}  // namespace kiln
