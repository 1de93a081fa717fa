/*
 * Holds content whose type is known only at run time and converts it into storage of another
 * described type. Blank allocates and constructs the content, and CopyOf then fills it. ConvertTo
 * settles the cases that hold for several kinds first, then chooses by the target's kind, with
 * helpers for numbers, shared pointers and conversions declared by a class.
 */
#include "kiln/reflect/value.h"

#include <cmath>

#include "kiln/reflect/class_info.h"

namespace kiln {
namespace {

bool IsWhole(Kind kind) { return kind == Kind::kInteger || kind == Kind::kEnum; }

bool IsNullable(Kind kind) {
  return kind == Kind::kRef || kind == Kind::kShared || kind == Kind::kOptional || kind == Kind::kCallback;
}

bool ConvertNumber(const Type& from, const void* source, const Type& to, void* target) {
  const bool isFloat = from.kind == Kind::kFloat;
  if (!isFloat && !IsWhole(from.kind)) return false;
  const double number = isFloat ? from.ReadFloat(source) : static_cast<double>(from.ReadInteger(source));
  if (to.kind == Kind::kFloat) {
    to.WriteFloat(target, number);
    return true;
  }
  if (!isFloat) return to.WriteInteger(target, from.ReadInteger(source));
  // 3.0 becomes 3, while 2.5, NaN and the infinities are refused. The bound is tested before the
  // cast, because casting a double outside the range of int64_t is undefined behaviour.
  return number == std::trunc(number) && std::abs(number) < 0x1p63 &&
         to.WriteInteger(target, static_cast<int64_t>(number));
}

bool ConvertShared(const Type& from, const void* source, const Type& to, void* target) {
  const std::shared_ptr<void> object = from.shared->get(source);
  void* address = Instance{&from.GetClass(), object.get()}.MostDerived().As(to.GetClass());
  // Shares ownership with the source but points at the converted address, which may differ from
  // the object's own.
  if (address) to.shared->set(target, {object, address});
  return address != nullptr;
}

bool ConvertByClass(const Value& value, const Type& to, void* target) {
  for (const Function& conversion : to.GetClass().conversions) {
    if (conversion.parameters.front().type != value.GetType()) continue;
    // The conversion gets a mutable pointer, and copies of a value share their content, so it is
    // given a separate copy.
    const Value argument = Value::CopyOf(*value.GetType(), value.Data());
    void* const arguments[] = {argument.Data()};
    conversion.Invoke(nullptr, arguments, target);
    return true;
  }
  return false;
}

}  // namespace

Value Value::Blank(const Type& type) {
  void* content = operator new(type.size);
  type.construct(content);
  Value value;
  value.type_ = &type;
  // The deleter keeps a reference to the type, so the Type must outlive the last value that shares
  // this content.
  value.content_.reset(content, [&type](void* at) {
    if (type.destroy) type.destroy(at);
    operator delete(at);
  });
  return value;
}

Value Value::CopyOf(const Type& type, const void* content) {
  Value value = Blank(type);
  type.copy(value.Data(), content);
  return value;
}

bool Value::HasValue() const {
  if (!type_) return false;
  if (type_->kind == Kind::kRef) return static_cast<bool>(detail::As<Handle>(Data()));
  if (type_->kind == Kind::kShared) return type_->shared->get(Data()) != nullptr;
  return true;
}

bool Value::ConvertTo(const Type& type, void* target) const {
  if (type.kind == Kind::kValue) {
    detail::As<Value>(target) = *this;
    return true;
  }
  if (type_ == &type && type.copy) {
    type.copy(target, Data());
    return true;
  }
  if (!HasValue()) {
    if (!IsNullable(type.kind)) return false;
    // Whatever the target held is destroyed first, because construct then builds a new object in
    // the same storage.
    if (type.destroy) type.destroy(target);
    type.construct(target);
    return true;
  }

  switch (type.kind) {
    case Kind::kInteger:
    case Kind::kEnum:
    case Kind::kFloat:
      return ConvertNumber(*type_, Data(), type, target);
    case Kind::kRef: {
      // HasValue has already turned away an empty or dead handle, so Find is dereferenced
      // directly.
      const bool fits = type_->kind == Kind::kRef && detail::As<Handle>(Data()).Find()->GetClass().IsA(type.GetClass());
      if (fits) type.copy(target, Data());
      return fits;
    }
    case Kind::kShared:
      return type_->kind == Kind::kShared && ConvertShared(*type_, Data(), type, target);
    case Kind::kOptional:
      return ConvertTo(*type.element, type.optional->emplace(target));
    case Kind::kStruct:
      return ConvertByClass(*this, type, target);
    default:
      return false;
  }
}

}  // namespace kiln
