/*
 * Reads XML property lists from the shipped data and looks up values in nested dictionaries.
 * ReadPlist parses the text with libplist, and Convert copies the node tree into kiln values,
 * calling itself through ConvertDictionary and ConvertArray. The lookups work on such values or on
 * Lua tables: ReadDictObjectByKeys takes one Step per key, and the typed readers check the kind of
 * what it finds. A Value without a type stands for "nothing there" throughout.
 */
#include "core/files/property_lists.h"

#include <plist/plist.h>

#include "core/files/text_files.h"
#include "kiln/reflect/class.h"
#include "kiln/script/lua_value.h"
#include "kiln/system/calendar.h"
#include "kiln/system/error.h"

namespace plumwick {

using namespace kiln;

namespace {

/// Property lists count their dates from here.
constexpr int64_t kPlistEpoch = 978'307'200;

using Node = std::unique_ptr<std::remove_pointer_t<plist_t>, void (*)(plist_t)>;

// Declared ahead because containers and their contents convert each other recursively.
Value Convert(plist_t node);

// The library allocates the iterator and each key, and both are released here with free. The
// values still belong to the tree and must not be freed.
PlistDictionary ConvertDictionary(plist_t node) {
  PlistDictionary dictionary;
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(node, &iterator);
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(node, iterator, &key, &value);
    // A null key marks the end of the dictionary.
    if (!key) break;
    dictionary[key] = Convert(value);
    free(key);
  }
  free(iterator);
  return dictionary;
}

PlistArray ConvertArray(plist_t node) {
  PlistArray array;
  for (uint32_t i = 0, count = plist_array_get_size(node); i < count; ++i) {
    array.push_back(Convert(plist_array_get_item(node, i)));
  }
  return array;
}

// Takes over a buffer that the library allocated and frees it after copying. A null pointer gives
// an empty text. The explicit length lets binary data keep its zero bytes.
std::string OwnedText(char* text, size_t length) {
  const std::string copy(text ? text : "", text ? length : 0);
  free(text);
  return copy;
}

// Copies everything out of the node, so the result outlives the tree. A node type without a case
// becomes a Value without a type.
Value Convert(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_DICT:
      return ConvertDictionary(node);
    case PLIST_ARRAY:
      return ConvertArray(node);
    case PLIST_BOOLEAN: {
      uint8_t truth = 0;
      plist_get_bool_val(node, &truth);
      return truth != 0;
    }
    case PLIST_UINT: {
      uint64_t number = 0;
      plist_get_uint_val(node, &number);
      // The bits are kept, so a negative number that arrives as 2^64 - 5 becomes -5 again.
      return static_cast<int64_t>(number);
    }
    case PLIST_REAL: {
      double number = 0;
      plist_get_real_val(node, &number);
      return number;
    }
    case PLIST_STRING: {
      char* text = nullptr;
      plist_get_string_val(node, &text);
      return OwnedText(text, text ? strlen(text) : 0);
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      uint64_t length = 0;
      plist_get_data_val(node, &bytes, &length);
      return OwnedText(bytes, length);
    }
    case PLIST_DATE: {
      int32_t seconds = 0, microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      // Whole seconds only; the microseconds are dropped. A stored 60 becomes 978,307,260.
      return DateTime::FromSeconds(kPlistEpoch + seconds);
    }
    default:
      return {};
  }
}

Value ReadPlist(const std::string& path) {
  const std::string text = ZNUtils::ReadStreamingAssetsFileAllText(path);
  // Stays null when the text does not begin with "<" or cannot be parsed. A missing file comes
  // back as an empty text and so ends in the same error.
  plist_t root = nullptr;
  if (text.starts_with("<")) plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &root);
  if (!root) throw Error("{} is no property list in XML", path);
  // Frees the whole tree on return, also when the conversion throws.
  const Node owner(root, plist_free);
  return Convert(root);
}

/// A script's table stays a table; anything else is a plain value.
Value Step(const Value& current, const std::string& key) {
  if (const auto table = current.To<LuaValue>()) {
    if (!table->IsTable()) throw Error("the way to \"{}\" leads through something that is no dictionary", key);
    const LuaValue found = table->Get(key);
    if (!found) return {};
    // Kept as a LuaValue, so that the next Step takes the table branch again.
    if (found.IsTable()) return found;
    return found.As<Value>();
  }
  const auto dictionary = current.To<PlistDictionary>();
  if (!dictionary) throw Error("the way to \"{}\" leads through something that is no dictionary", key);
  const auto found = dictionary->find(key);
  // A missing key is no error here; the caller recognizes it by the missing type.
  return found == dictionary->end() ? Value() : found->second;
}

// Must come before a look at the kind, since a Value without a type has a null type pointer.
const Type& TypeOfContent(const Value& value, const char* wanted) {
  if (!value.GetType()) throw Error("there is no {} at the end of the keys", wanted);
  return *value.GetType();
}

}  // namespace

PlistDictionary ZNUtils::ReadStreamingAssetsPlist(const std::string& path) {
  const std::optional<PlistDictionary> dictionary = ReadPlist(path).To<PlistDictionary>();
  if (!dictionary) throw Error("{} holds no dictionary", path);
  return *dictionary;
}

PlistArray ZNUtils::ReadStreamingAssetsPlistArray(const std::string& path) {
  const std::optional<PlistArray> array = ReadPlist(path).To<PlistArray>();
  if (!array) throw Error("{} holds no array", path);
  return *array;
}

// Stops at the first missing key without looking at the rest. With no keys at all, the dictionary
// itself is the result.
Value ZNUtils::ReadDictObjectByKeys(Value dictionary, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    dictionary = Step(dictionary, key);
    if (!dictionary.GetType()) return {};
  }
  return dictionary;
}

std::optional<std::string> ZNUtils::ReadDictStringByKeys(Value dictionary, const std::vector<std::string>& keys) {
  const Value found = ReadDictObjectByKeys(std::move(dictionary), keys);
  // Tested before TypeOfContent, which would throw for a missing text instead of letting it be
  // absent.
  if (!found.GetType()) return std::nullopt;
  if (TypeOfContent(found, "text").kind != Kind::kString) throw Error("the value at the end of the keys is no text");
  return found.As<std::string>();
}

float ZNUtils::ReadDictFloatByKeys(Value dictionary, const std::vector<std::string>& keys) {
  const Value found = ReadDictObjectByKeys(std::move(dictionary), keys);
  // The kind must match exactly, so a list's integer 3 is refused where a real 3.0 is accepted.
  if (TypeOfContent(found, "float").kind != Kind::kFloat) throw Error("the value at the end of the keys is no float");
  return found.As<float>();
}

int ZNUtils::ReadDictIntByKeys(Value dictionary, const std::vector<std::string>& keys) {
  const Value found = ReadDictObjectByKeys(std::move(dictionary), keys);
  const std::optional<int> number = found.To<int>();
  // Both tests are needed: the kind refuses a value that merely converts to int, and the empty
  // optional refuses one that has no int to give, before it is dereferenced below.
  if (TypeOfContent(found, "integer").kind != Kind::kInteger || !number) {
    throw Error("the value at the end of the keys is no 32-bit integer");
  }
  return *number;
}

KILN_NAMESPACE(ZNUtils, [](Namespace& c) {
  c.Static("ReadStreamingAssetsPlist", &ZNUtils::ReadStreamingAssetsPlist)
      .Names({"path"})
      .Static("ReadStreamingAssetsPlistArray", &ZNUtils::ReadStreamingAssetsPlistArray)
      .Names({"path"})
      .Static("ReadDictObjectByKeys", &ZNUtils::ReadDictObjectByKeys)
      .Names({"dictionary", "keys"})
      .Static("ReadDictStringByKeys", &ZNUtils::ReadDictStringByKeys)
      .Names({"dictionary", "keys"})
      .Static("ReadDictFloatByKeys", &ZNUtils::ReadDictFloatByKeys)
      .Names({"dictionary", "keys"})
      .Static("ReadDictIntByKeys", &ZNUtils::ReadDictIntByKeys)
      .Names({"dictionary", "keys"});
});

}  // namespace plumwick
