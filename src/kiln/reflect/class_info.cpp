/*
 * Reads and writes members through the type-erased functions that a description stored, and
 * answers questions about a class by following its `base` pointers. Classes are compared by
 * address, as each has a single ClassInfo. Member::Set does no checking of its own, so IsWritable
 * has to be asked first.
 */
#include "kiln/reflect/class_info.h"

namespace kiln {

void Member::Get(void* self, void* value) const {
  if (form == Form::kField) {
    type->copy(value, AddressIn(self));
  } else if (form == Form::kProperty) {
    getter.Invoke(self, nullptr, value);
  } else {
    // Meant for a constant alone: a method has no type to copy with.
    type->copy(value, constant.Data());
  }
}

void Member::Set(void* self, void* value) const {
  if (form == Form::kField) {
    type->move(AddressIn(self), value);
  } else {
    setter.Invoke(self, &value, nullptr);
  }
}

bool Member::IsWritable() const {
  if (flags & kReadOnly) return false;
  return form == Form::kField ? type->move != nullptr : setter.thunk != nullptr;
}

std::string Member::FullName() const { return name.empty() ? owner->name : owner->name + "." + name; }

Instance Instance::Of(Entity& entity) { return {&entity.GetClass(), entity.GetClass().fromEntity(&entity)}; }

void* Instance::As(const ClassInfo& base) const {
  void* at = address;
  for (const ClassInfo* level = type; level != &base; level = level->base) {
    if (!level->base) return nullptr;
    // A base may lie at another address within the object, so each step up adjusts the pointer.
    at = level->toBase(at);
  }
  return at;
}

bool ClassInfo::IsA(const ClassInfo& other) const {
  const ClassInfo* level = this;
  while (level && level != &other) level = level->base;
  return level != nullptr;
}

const Member* ClassInfo::Find(std::string_view memberName) const {
  const auto found = membersByName.find(memberName);
  if (found != membersByName.end()) return found->second;
  return base ? base->Find(memberName) : nullptr;
}

void ClassInfo::ForEachSaved(const std::function<void(const Member&)>& visit) const {
  if (base) base->ForEachSaved(visit);
  for (const Member& member : members) {
    if (member.flags & kSaved) visit(member);
  }
}

bool ClassInfo::Allows(int64_t number) const { return category == Category::kOpenEnum || !NameOf(number).empty(); }

std::string_view ClassInfo::NameOf(int64_t number) const {
  for (const Member& member : members) {
    // Expects members that are constants, as an enumeration's are. Of two names for one number,
    // the first listed wins.
    if (member.type->ReadInteger(member.constant.Data()) == number) return member.name;
  }
  return {};
}

}  // namespace kiln
