#include "kiln/tween/animated_property.h"

#include <ranges>

#include "kiln/system/error.h"
#include "kiln/system/text.h"

namespace kiln {
namespace {

using detail::As;

struct Format {
  const Type* type;
  Vector4 (*read)(const void* from);
  void (*write)(void* to, const Vector4& numbers);
};

template <class T>
constexpr Format FloatsOf() {
  return {&TypeOf<T>(),
          [](const void* from) {
            Vector4 numbers;
            std::memcpy(&numbers.x, from, sizeof(T));
            return numbers;
          },
          [](void* to, const Vector4& numbers) { std::memcpy(to, &numbers.x, sizeof(T)); }};
}

constexpr float kLargestWhole = 2e9f;

constexpr Format kFormats[] = {
    FloatsOf<float>(),
    FloatsOf<Vector2>(),
    FloatsOf<Vector3>(),
    FloatsOf<Vector4>(),
    FloatsOf<Color>(),
    FloatsOf<Rect>(),
    {&TypeOf<int>(), [](const void* from) { return Vector4(static_cast<float>(As<int>(from))); },
     [](void* to, const Vector4& v) { As<int>(to) = std::lround(std::clamp(v.x, -kLargestWhole, kLargestWhole)); }},
    {&TypeOf<bool>(), [](const void* from) { return Vector4(As<bool>(from) ? 1 : 0); },
     [](void* to, const Vector4& v) { As<bool>(to) = v.x >= 0.5f; }},
};

const Format* FormatOf(const Type& type) {
  const Format* format = std::ranges::find(kFormats, &type, &Format::type);
  return format == std::end(kFormats) ? nullptr : format;
}

bool HasMembers(const Type& type) { return type.kind == Kind::kStruct || type.kind == Kind::kShared; }

Value Read(Instance holder, const Member& member) {
  Value value = Value::Blank(*member.type);
  member.Get(holder.As(*member.owner), value.Data());
  return value;
}

/// The struct in `value`, or the record that it points to.
Instance Inside(const Value& value) {
  const Type& type = *value.GetType();
  if (!value.HasValue()) throw Error("there is no {} to animate", type.Name());
  return {&type.GetClass(), type.kind == Kind::kShared ? type.shared->get(value.Data()).get() : value.Data()};
}

}  // namespace

AnimatedProperty::AnimatedProperty(Entity& entity, std::string_view path) : entity_(entity) {
  const Error unfit("{}.{} cannot be animated", entity.GetClass().name, path);
  const ClassInfo* holder = &entity.GetClass();
  bool isWritable = true;
  for (const std::string& name : Split(path, ".")) {
    const Member* member = holder ? holder->Find(name) : nullptr;
    const bool isData = member && (member->form == Member::Form::kField || member->form == Member::Form::kProperty);
    if (!isData || member->isStatic || !(member->flags & kScript)) throw unfit;
    // A struct is a copy, which has to be assigned back; a shared record is changed in place.
    isWritable = member->type->kind == Kind::kShared || (isWritable && member->IsWritable());
    holder = HasMembers(*member->type) ? &member->type->GetClass() : nullptr;
    steps_.push_back(member);
  }
  if (steps_.empty() || !isWritable || !FormatOf(*steps_.back()->type)) throw unfit;
}

Vector4 AnimatedProperty::Get() const {
  Value value = Read(Instance::Of(*entity_), *steps_.front());
  for (const Member* step : Steps(steps_).subspan(1)) value = Read(Inside(value), *step);
  return FormatOf(*value.GetType())->read(value.Data());
}

void AnimatedProperty::Set(const Vector4& numbers) const {
  if (!IsFinite(numbers)) throw Error("{} cannot be animated out of range", steps_.front()->FullName());
  Write(Instance::Of(*entity_), steps_, numbers);
}

void AnimatedProperty::Write(Instance holder, Steps steps, const Vector4& numbers) {
  const Member& member = *steps.front();
  if (steps.size() == 1) {
    Vector4 storage;
    FormatOf(*member.type)->write(&storage, numbers);
    return member.Set(holder.As(*member.owner), &storage);
  }
  const Value value = Read(holder, member);
  Write(Inside(value), steps.subspan(1), numbers);
  if (member.type->kind == Kind::kStruct && member.IsWritable()) member.Set(holder.As(*member.owner), value.Data());
}

Vector4 AnimatedProperty::NumbersOf(const Value& value) const {
  const Type& type = *steps_.back()->type;
  const Value converted = Value::Blank(type);
  Vector4 numbers(value.To<float>().value_or(NAN));
  if (value.ConvertTo(type, converted.Data())) numbers = FormatOf(type)->read(converted.Data());
  if (!IsFinite(numbers)) throw Error("{} needs a finite {}", steps_.back()->FullName(), type.Name());
  return numbers;
}

}  // namespace kiln
