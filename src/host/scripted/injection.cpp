#include "host/scripted/injection.h"

namespace plumwick {

using namespace kiln;

void Injection::Describe(Class<Injection>& c) {
  constexpr unsigned kDesigned = kSaved | kScript;
  c.Summary(
       "A value that the scene gives a behaviour's script: a global of the script's table by its name, whose value "
       "is the field of its kind, as speed.floatValue, title.strValue or target.objValue (an object or an asset)")
      .Field("remark", &Injection::remark, kDesigned)
      .Field("name", &Injection::name, kDesigned)
      .Field("valueType", &Injection::valueType, kDesigned)
      .Field("objValue", &Injection::objValue, kDesigned)
      .Field("listObjValue", &Injection::listObjValue, kDesigned)
      .Field("strValue", &Injection::strValue, kDesigned)
      .Field("intValue", &Injection::intValue, kDesigned)
      .Field("floatValue", &Injection::floatValue, kDesigned)
      .Field("vec2Value", &Injection::vec2Value, kDesigned)
      .Field("vec3Value", &Injection::vec3Value, kDesigned)
      .Field("listStrValue", &Injection::listStrValue, kDesigned)
      .Field("atlasValue", &Injection::atlasValue, kDesigned)
      .Field("aniCurve", &Injection::aniCurve, kDesigned);
}

void SceneInjections::Describe(Class<SceneInjections>& c) {
  c.Field("variables", &SceneInjections::variables, kSaved | kScript);
}

KILN_ENUM(ValueType, FloatValue, IntValue, StringValue, Vector2Value, Vector3Value, AtlasValue, AniCurveValue,
          ObjectValue, ListObjectValue);
KILN_CLASS(Injection);
KILN_CLASS(SceneInjections);

}  // namespace plumwick
