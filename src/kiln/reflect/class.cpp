/*
 * Collects descriptions of classes, enumerations and namespaces in one registry, in two phases.
 * Registration, which the KILN_ macros run before main, makes a ClassInfo for a name and queues a
 * describer. The first call of FindClass or AllClasses runs the queue, where ClassBuilder stores
 * what is listed, and then builds the indexes. ClassBuilder's Set functions amend the function
 * that latest_ points to, so they come after the call that added it.
 */
#include "kiln/reflect/class.h"

#include <algorithm>
#include <cctype>
#include <typeindex>
#include <unordered_map>

#include "kiln/system/text.h"

namespace kiln {
namespace {

// The nodes of a map stay put, so ClassInfo pointers held here and in the class slots remain valid
// while names are added. Its order also sorts `all` by name.
struct Registry {
  std::map<std::string, ClassInfo, std::less<>> classes;
  std::vector<std::pair<ClassInfo*, std::function<void(ClassInfo&)>>> describers;
  std::unordered_map<std::type_index, const ClassInfo*> byCppType;
  std::vector<const ClassInfo*> all;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

bool RunDescribers() {
  Registry& registry = TheRegistry();
  // Waits until the registrations are in, so a describer can name a base whose own source file was
  // initialised later.
  for (const auto& [info, describe] : registry.describers) describe(*info);
  for (const auto& [name, info] : registry.classes) {
    registry.all.push_back(&info);
    if (info.cppType) registry.byCppType[*info.cppType] = &info;
  }
  return true;
}

ClassInfo& Enter(std::string_view name, std::function<void(ClassInfo&)> describe) {
  ClassInfo& info = TheRegistry().classes[std::string(name)];
  info.name = name;
  TheRegistry().describers.emplace_back(&info, std::move(describe));
  return info;
}

std::string_view WithoutConstantPrefix(std::string_view name) {
  // kLoop becomes Loop and k2D becomes 2D, while kind and a lone k stay as they are.
  return name.size() > 1 && name[0] == 'k' && !std::islower(name[1]) ? name.substr(1) : name;
}

}  // namespace

const ClassInfo* FindClass(std::string_view name) {
  detail::DescribeAllClasses();
  const auto found = TheRegistry().classes.find(name);
  return found == TheRegistry().classes.end() ? nullptr : &found->second;
}

std::span<const ClassInfo* const> AllClasses() {
  detail::DescribeAllClasses();
  return TheRegistry().all;
}

Instance Instance::MostDerived() const {
  if (!address || !type->identify) return *this;
  void* whole = address;
  // Moves `whole` to the start of the complete object, an address that fits the real class and not
  // necessarily `type`; the fallbacks therefore return *this.
  const std::type_info& real = type->identify(whole);
  if (real == *type->cppType) return *this;
  const auto found = TheRegistry().byCppType.find(real);
  // The real class may be described without a Base link to `type`. Switching to it would then lose
  // the members known here.
  return found != TheRegistry().byCppType.end() && found->second->IsA(*type) ? Instance{found->second, whole} : *this;
}

namespace detail {

// The static makes the describers run once. A describer must not call FindClass or AllClasses,
// since entering this initialiser again from within is undefined.
void DescribeAllClasses() { [[maybe_unused]] static const bool isDone = RunDescribers(); }

ClassInfo& Register(std::string_view name, std::function<void(ClassInfo&)> describe) {
  // Without a colon, npos + 1 wraps to 0 and keeps the whole name; a::Camera becomes Camera, and
  // so would clash with b::Camera.
  ClassInfo& info = Enter(name.substr(name.rfind(':') + 1), std::move(describe));
  // A new entry starts as kNamespace and callers set the category after this returns, so any other
  // value means the name is taken. A namespace passes and shares its entry.
  if (info.category != ClassInfo::Category::kNamespace) throw Error("two classes are named {}", info.name);
  return info;
}

bool RegisterNamespace(std::string_view name, void (*describe)(Namespace&)) {
  Enter(name, [describe](ClassInfo& info) {
    Namespace c(info);
    describe(c);
  });
  return true;
}

const ClassInfo* RegisterEnum(std::string_view name, bool isOpen, std::string_view names, std::vector<Value> values) {
  // The describer runs later and holds `names` as a view, so the text must outlive this call, as
  // the macro's string literal does.
  ClassInfo& info = Register(name, [names, values = std::move(values)](ClassInfo& described) {
    Namespace c(described);
    auto value = values.begin();
    for (const std::string& enumerator : Split(names, ",")) {
      // Names and values pair up by position: "kLoop, kOnce" with two values gives Loop and Once.
      // Names beyond the last value are dropped.
      if (value != values.end()) c.Constant(WithoutConstantPrefix(Trim(enumerator)), *value++);
    }
  });
  info.category = isOpen ? ClassInfo::Category::kOpenEnum : ClassInfo::Category::kEnum;
  return &info;
}

Function MakeFunction(Function::Thunk thunk, ErasedPointer target, const Type* result,
                      std::initializer_list<Parameter> parameters) {
  const bool hasOutputs =
      std::any_of(parameters.begin(), parameters.end(), [](const Parameter& p) { return p.isOutput; });
  return {thunk, target, result, parameters, {}, hasOutputs};
}

Member& ClassBuilder::Add(std::string_view name, Member::Form form, unsigned flags, bool isStatic) {
  if (flags & kScript) info_.isExported = true;
  // A new name gets a null pointer here, which the next line tests. Members sit in a list, so
  // stored pointers survive later additions.
  Member*& member = info_.membersByName[std::string(name)];
  if (!member) {
    member = &info_.members.emplace_back(
        Member{.name = std::string(name), .form = form, .isStatic = isStatic, .owner = &info_});
  } else if (form != Member::Form::kMethod || member->form != form || member->isStatic != isStatic) {
    throw Error("{} is described twice", member->FullName());
  }
  // Overloads share one Member and so one set of flags: a kScript overload and a kMessage overload
  // leave both flags on both.
  member->flags |= flags;
  return *member;
}

void ClassBuilder::AddField(std::string_view name, unsigned flags, bool isStatic, const Type& type, Locator locate,
                            ErasedPointer location) {
  Member& member = Add(name, Member::Form::kField, flags, isStatic);
  member.type = &type;
  member.locate = locate;
  member.location = location;
}

void ClassBuilder::AddProperty(std::string_view name, unsigned flags, bool isStatic, Function getter, Function setter) {
  Member& member = Add(name, Member::Form::kProperty, flags, isStatic);
  // A setter that takes anything, as one that only clears, is for scripts alone.
  const bool takesAnything = setter.thunk && setter.parameters.size() == 1 &&
                             setter.parameters[0].type->kind == Kind::kValue && (flags & kSaved) == 0;
  const bool isMatched =
      setter.thunk ? setter.parameters.size() == 1 && (setter.parameters[0].type == getter.result || takesAnything)
                   : (flags & kSaved) == 0;
  if (!getter.result || !getter.parameters.empty() || !isMatched) {
    throw Error("the getter and setter of {} do not make a property", member.FullName());
  }
  member.type = getter.result;
  member.getter = std::move(getter);
  member.setter = std::move(setter);
  latest_ = &member.getter;
}

void ClassBuilder::AddMethod(std::string_view name, unsigned flags, bool isStatic, Function function) {
  // Points into a vector that another overload may reallocate, but adding that overload also
  // replaces the pointer.
  latest_ = &Add(name, Member::Form::kMethod, flags, isStatic).overloads.emplace_back(std::move(function));
}

void ClassBuilder::AddConstant(std::string_view name, Value value) {
  Member& member = Add(name, Member::Form::kConstant, kScript, true);
  // Taken first, because the next line moves from `value`.
  member.type = value.GetType();
  member.constant = std::move(value);
}

void ClassBuilder::AddConstructor(Function function) {
  info_.isExported = true;
  // The constructor is kept outside `members`, so Find does not reach it. Its name stays empty,
  // which makes FullName give the class name alone.
  info_.constructor.form = Member::Form::kMethod;
  info_.constructor.isStatic = true;
  info_.constructor.owner = &info_;
  latest_ = &info_.constructor.overloads.emplace_back(std::move(function));
}

void ClassBuilder::AddConversion(Function function) { info_.conversions.push_back(std::move(function)); }

void ClassBuilder::SetReferences(std::initializer_list<ReferenceKind> kinds) {
  // SetDefaults places values by isInput, which the loop below changes, so earlier defaults could
  // end up on the wrong parameters.
  if (!latest_->defaults.empty()) throw Error("a function of {} says its references after its defaults", info_.name);
  auto kind = kinds.begin();
  for (Parameter& parameter : latest_->parameters) {
    if (!parameter.isReference || kind == kinds.end()) continue;
    parameter.isInput = *kind != ReferenceKind::kOutput;
    parameter.isOutput = *kind != ReferenceKind::kChangedInPlace;
    parameter.isChangedInPlace = *kind == ReferenceKind::kChangedInPlace;
    ++kind;
  }
  if (kind != kinds.end()) throw Error("a function of {} has fewer references than it says", info_.name);
  // Worked out again, since MakeFunction derived it from the old flags.
  latest_->hasOutputs = std::ranges::any_of(latest_->parameters, &Parameter::isOutput);
}

void ClassBuilder::SetNames(std::initializer_list<std::string_view> names) {
  if (names.size() != latest_->parameters.size()) {
    throw Error("a function of {} has {} parameters, not {} names", info_.name, latest_->parameters.size(),
                names.size());
  }
  latest_->parameterNames.assign(names.begin(), names.end());
}

void ClassBuilder::SetNeverNil() {
  const Type* result = latest_ ? latest_->result : nullptr;
  if (!result || (result->kind != Kind::kRef && result->kind != Kind::kShared)) {
    throw Error("a function of {} that gives no handle or shared pointer is said never to give nil", info_.name);
  }
  latest_->isNeverNil = true;
}

void ClassBuilder::SetGivesTheClassAsked() {
  const bool asksForAClass = latest_ && std::ranges::any_of(latest_->parameters, [](const Parameter& p) {
                               return p.type->kind == Kind::kClass;
                             });
  if (!asksForAClass) throw Error("a function of {} that takes no class is said to give the class asked", info_.name);
  latest_->givesTheClassAsked = true;
}

void ClassBuilder::SetDefaults(std::initializer_list<Value> values) {
  latest_->defaults.resize(latest_->parameters.size());
  auto value = std::rbegin(values);
  // Runs backwards so that the last value meets the last input. Given input, output, input and the
  // values 1 and 2, the third gets 2, the second is skipped and the first gets 1.
  for (size_t i = latest_->parameters.size(); i-- > 0 && value != std::rend(values);) {
    if (latest_->parameters[i].isInput) latest_->defaults[i] = *value++;
  }
  if (value != std::rend(values)) throw Error("a function of {} has more defaults than inputs", info_.name);
}

}  // namespace detail
}  // namespace kiln
