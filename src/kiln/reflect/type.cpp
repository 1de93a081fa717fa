/*
 * Holds the Type methods that need class descriptions or errors. Integers are read and written
 * through a variable of the exact width and sign that the Type records, which WithIntegerType
 * picks at run time.
 */
#include "kiln/reflect/type.h"

#include <cstring>

#include "kiln/reflect/class_info.h"
#include "kiln/system/error.h"

namespace kiln {
namespace {

/// Calls `visit` with a zero of the C++ integer type that `type` stands for.
template <class Visitor>
auto WithIntegerType(const Type& type, Visitor visit) {
  switch (type.size) {
    case 1:
      return type.isSigned ? visit(int8_t()) : visit(uint8_t());
    case 2:
      return type.isSigned ? visit(int16_t()) : visit(uint16_t());
    case 4:
      return type.isSigned ? visit(int32_t()) : visit(uint32_t());
    default:
      // Eight-byte types share int64_t whatever their sign, so a uint64_t of 2^64 - 1 reads as -1.
      return visit(int64_t());
  }
}

}  // namespace

const ClassInfo& Type::GetClass() const {
  if (!*classSlot) throw Error("a type is in use that no KILN_CLASS or KILN_ENUM describes");
  // Descriptions are completed before one is handed out, so callers can use its members at once.
  detail::DescribeAllClasses();
  return **classSlot;
}

std::string Type::Name() const {
  switch (kind) {
    case Kind::kBool:
      return "boolean";
    case Kind::kInteger:
      return "integer";
    case Kind::kFloat:
      return "number";
    case Kind::kString:
      return "string";
    case Kind::kEnum:
    case Kind::kStruct:
    case Kind::kRef:
    case Kind::kShared:
      return GetClass().name;
    case Kind::kList:
      return "list of " + element->Name();
    case Kind::kMap:
      return "map of " + key->Name() + " to " + element->Name();
    case Kind::kOptional:
      return element->Name();
    case Kind::kCallback:
      return "function";
    case Kind::kEvent:
      return "event";
    case Kind::kRoutine:
      return "routine";
    case Kind::kClass:
      return "class";
    case Kind::kValue:
      break;
  }
  return "any value";
}

int64_t Type::ReadInteger(const void* from) const {
  return WithIntegerType(*this, [from](auto number) -> int64_t {
    // The storage may belong to an enumeration, which a pointer to a plain integer type may not
    // read; memcpy may.
    std::memcpy(&number, from, sizeof number);
    return number;
  });
}

bool Type::WriteInteger(void* to, int64_t number) const {
  return WithIntegerType(*this, [=](auto narrow) {
    narrow = static_cast<decltype(narrow)>(number);
    // 300 narrowed to uint8_t is 44, which differs, so the write is refused and the target keeps
    // its value.
    if (narrow != number) return false;
    std::memcpy(to, &narrow, sizeof narrow);
    return true;
  });
}

}  // namespace kiln
