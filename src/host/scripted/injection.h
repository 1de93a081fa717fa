#pragma once

#include "kiln/kiln.h"
#include "kiln/math/math.h"
#include "kiln/tween/curve.h"

namespace plumwick {

enum class ValueType {
  FloatValue = 0,
  IntValue = 1,
  StringValue = 2,
  Vector2Value = 3,
  Vector3Value = 4,
  AtlasValue = 5,
  AniCurveValue = 6,
  ObjectValue = 7,
  ListObjectValue = 8,
};

/// A value that a designer gives a script in a scene. The script reads the field that `valueType` names.
struct Injection {
  static void Describe(kiln::Class<Injection>& c);

  std::string remark;
  std::string name;
  ValueType valueType = ValueType::FloatValue;
  kiln::Value objValue;
  std::vector<kiln::Value> listObjValue;
  std::string strValue;
  int32_t intValue = 0;
  float floatValue = 0;
  kiln::Vector2 vec2Value{};
  kiln::Vector3 vec3Value{};
  std::vector<std::string> listStrValue;
  kiln::Value atlasValue;
  kiln::Curve aniCurve;
};

/// Injections that every scripted component pointing to it shares; they override the component's own.
class SceneInjections : public kiln::Component {
 public:
  static void Describe(kiln::Class<SceneInjections>& c);

  std::vector<Injection> variables;
};

}  // namespace plumwick
