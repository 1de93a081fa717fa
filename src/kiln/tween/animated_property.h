#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "kiln/math/math.h"
#include "kiln/reflect/class_info.h"

namespace kiln {

/// A number, switch, vector or colour that scripts could assign, found by its described path: "alpha", "color.a",
/// "material.color". Whatever its type, it is read and written as up to four numbers.
class AnimatedProperty {
 public:
  /// Throws when the path leads to nothing of the kind.
  AnimatedProperty(Entity& entity, std::string_view path);

  /// Both throw once the entity, or something along the path, is gone.
  Vector4 Get() const;
  void Set(const Vector4& numbers) const;

  /// The numbers of a value that this could be assigned. A lone number stands for all of them. Throws for any other.
  Vector4 NumbersOf(const Value& value) const;

 private:
  using Steps = std::span<const Member* const>;

  static void Write(Instance holder, Steps steps, const Vector4& numbers);

  Ref<Entity> entity_;
  std::vector<const Member*> steps_;
};

}  // namespace kiln
