#pragma once

namespace kiln {

struct ClassInfo;
struct Type;
class Value;

template <class T>
class Class;

/// Describes a table of functions and values that has no instances.
using Namespace = Class<void>;

namespace detail {

/// Filled in before main by the class's KILN_CLASS.
template <class T>
inline constinit const ClassInfo* classSlot = nullptr;

}  // namespace detail
}  // namespace kiln
