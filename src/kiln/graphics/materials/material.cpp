/*
 * Resolves what a shader needs from a material at draw time. A number is looked up among the
 * material's own values first and then among the shader's defaults, and StateOf uses the same
 * lookup to fill in the blend and stencil settings that a pass leaves to named properties.
 * Keywords are checked on the way in, because they end up as macros in the GLSL and as the key of
 * the shader's program cache. Describe exposes all this to saving and scripts.
 */
#include "kiln/graphics/materials/material.h"

#include "kiln/graphics/pipeline.h"
#include "kiln/system/error.h"

namespace kiln {
namespace {

constexpr std::string_view kSpriteShader = "Kiln/Sprite";

// ForSprites returns a reference to this one material, so a change made to it shows in everything
// that draws with it; Clone it first to vary it.
struct SpriteMaterial {
  std::shared_ptr<Material> material = Material::Create(kSpriteShader);
};

// Accepts letters, digits and underscores with no digit in front: "_FOG2" passes, while "2D",
// "A-B" and the empty name do not. The casts are needed because the character functions are
// undefined for negative char values.
bool IsMacroName(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

}  // namespace

Material::Material(std::shared_ptr<Shader> shaderToUse) : shader(std::move(shaderToUse)) {
  // This reads the member, since the parameter has been moved from by now. Without a shader the
  // name stays as it was.
  if (shader) name = shader->shaderName;
}

// An unknown name still gives a material: Find logs it and returns null, and the material then has
// no shader and zero passes.
std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
  return std::make_shared<Material>(Shader::Find(shaderName));
}

const std::shared_ptr<Material>& Material::ForSprites() { return Service<SpriteMaterial>().material; }

bool Material::HasProperty(std::string_view property) const {
  if (numbers_.contains(property) || textures_.contains(property)) return true;
  // A default texture counts here too, although GetTexture returns null for it.
  return shader && (shader->defaultNumbers.contains(property) || shader->defaultTextures.contains(property));
}

// GetFloat and GetColor come through here as well, so a property that neither the material nor its
// shader knows reads as 0, or as four zeros.
Vector4 Material::GetVector(std::string_view property) const {
  const auto found = numbers_.find(property);
  if (found != numbers_.end()) return found->second;
  if (shader) {
    const auto standard = shader->defaultNumbers.find(property);
    if (standard != shader->defaultNumbers.end()) return standard->second;
  }
  return Vector4(0);
}

// There is no fallback to the shader as in GetVector, because its texture defaults are plain
// colours and not Texture objects.
std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  const auto found = textures_.find(property);
  return found != textures_.end() ? found->second : nullptr;
}

void Material::SetVector(std::string_view property, const Vector4& value) { numbers_[std::string(property)] = value; }

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  if (texture) {
    textures_[std::string(property)] = std::move(texture);
  } else {
    // Null removes the entry instead of storing it, so HasProperty goes back to depending on the
    // shader's default.
    textures_.erase(std::string(property));
  }
}

void Material::SetKeyword(const std::string& keyword, bool isOn) {
  // The name is checked when switching off too, so a malformed one throws either way.
  if (!IsMacroName(keyword)) throw Error("\"{}\" cannot be a shader keyword", keyword);
  if (isOn) {
    keywords_.insert(keyword);
  } else {
    keywords_.erase(keyword);
  }
}

// Starts from a copy of the pass's fixed state and overwrites what the shader file gave as a
// bracketed property name. The shader itself stays unchanged, so materials that share it can
// differ. A bad pass index or a missing shader yields the default state.
RenderState Material::StateOf(int pass) const {
  if (!shader || pass < 0 || pass >= PassCount()) return {};
  const Shader::Pass& chosen = shader->passes[pass];
  RenderState state = chosen.state;
  // The order must match Shader::Pass::blendProperties, which the parser fills as source,
  // destination, source alpha, destination alpha.
  BlendFactor* factors[] = {&state.source, &state.destination, &state.sourceAlpha, &state.destinationAlpha};
  for (int i = 0; i < 4; ++i) {
    if (chosen.blendProperties[i].empty()) continue;
    // The number is an index into BlendFactor, so 2 picks kSrcAlpha, and a property set nowhere
    // reads 0 and picks kZero. The upper bound relies on kOneMinusDstColor being the last
    // enumerator.
    const int most = static_cast<int>(BlendFactor::kOneMinusDstColor);
    *factors[i] = static_cast<BlendFactor>(WholeBetween(GetFloat(chosen.blendProperties[i]), 0, most));
  }
  // The three stencil properties are, in order, the comparison, the reference value and the action
  // on a pass. The first and last are enumerator indices, so a comparison of 4 means kEqual; the
  // reference is limited to 255 to fit its byte.
  const auto number = [&](int i, int most) { return WholeBetween(GetFloat(chosen.stencilProperties[i]), 0, most); };
  StencilState& stencil = state.stencil;
  if (!chosen.stencilProperties[0].empty()) {
    stencil.test = static_cast<Comparison>(number(0, static_cast<int>(Comparison::kGreater)));
  }
  if (!chosen.stencilProperties[1].empty()) stencil.reference = static_cast<uint8_t>(number(1, 255));
  if (!chosen.stencilProperties[2].empty()) {
    stencil.onPass = static_cast<StencilAction>(number(2, static_cast<int>(StencilAction::kInvert)));
  }
  return state;
}

// The numbers and textures are marked for saving but not for scripts, which reach them through the
// Get and Set methods below. Setting shaderName looks the shader up again and keeps the values
// already given to the material.
void Material::Describe(Class<Material>& c) {
  c.Constructor([](std::shared_ptr<Shader> used) { return std::make_shared<Material>(std::move(used)); })
      .Names({"shader"})
      .Constructor([](const Material& other) { return std::make_shared<Material>(other); })
      .Names({"other"})
      .Static("Create", [](std::string shaderName) { return Create(shaderName); })
      .Names({"shaderName"})
      .Field("shader", &Material::shader, kSaved | kScript)
      .Property(
          "shaderName", [](const Material& m) { return m.shader ? m.shader->shaderName : std::string(); },
          [](Material& m, std::string name) { m.shader = Shader::Find(name); }, kSaved | kScript)
      .Field("mainTextureScale", &Material::mainTextureScale, kSaved | kScript)
      .Field("mainTextureOffset", &Material::mainTextureOffset, kSaved | kScript)
      .Field("numbers", &Material::numbers_, kSaved)
      .Field("textures", &Material::textures_, kSaved)
      .Property(
          "keywords",
          [](const Material& m) { return std::vector<std::string>(m.keywords_.begin(), m.keywords_.end()); },
          [](Material& m, std::vector<std::string> keywords) {
            // The given list replaces the old set, and going through SetKeyword applies the same
            // name check to keywords that come from a file or a script.
            m.keywords_.clear();
            for (const std::string& keyword : keywords) m.SetKeyword(keyword, true);
          },
          kSaved | kScript)
      .Property("renderQueue", &Material::Queue, &Material::SetQueue, kSaved | kScript)
      .Property("color", &Material::MainColor, &Material::SetMainColor)
      .Property("mainTexture", &Material::MainTexture, &Material::SetMainTexture)
      .Property("passCount", &Material::PassCount)
      .Method("HasProperty", [](const Material& m, std::string p) { return m.HasProperty(p); })
      .Names({"p"})
      .Method("GetFloat", [](const Material& m, std::string p) { return m.GetFloat(p); })
      .Names({"p"})
      .Method("SetFloat", [](Material& m, std::string p, float value) { m.SetFloat(p, value); })
      .Names({"p", "value"})
      .Method("GetVector", [](const Material& m, std::string p) { return m.GetVector(p); })
      .Names({"p"})
      .Method("SetVector", [](Material& m, std::string p, Vector4 value) { m.SetVector(p, value); })
      .Names({"p", "value"})
      .Method("GetColor", [](const Material& m, std::string p) { return m.GetColor(p); })
      .Names({"p"})
      .Method("SetColor", [](Material& m, std::string p, Color value) { m.SetColor(p, value); })
      .Names({"p", "value"})
      .Method("GetTexture", [](const Material& m, std::string p) { return m.GetTexture(p); })
      .Names({"p"})
      .Method("SetTexture",
              [](Material& m, std::string p, std::shared_ptr<Texture> t) { m.SetTexture(p, std::move(t)); })
      .Names({"p", "t"})
      .Method("EnableKeyword", [](Material& m, std::string keyword) { m.SetKeyword(keyword, true); })
      .Names({"keyword"})
      .Method("DisableKeyword", [](Material& m, std::string keyword) { m.SetKeyword(keyword, false); })
      .Names({"keyword"})
      .Method("IsKeywordEnabled", &Material::HasKeyword)
      .Names({"keyword"});
}

KILN_CLASS(Material);
KILN_ENUM(BlendFactor, kZero, kOne, kSrcAlpha, kOneMinusSrcAlpha, kSrcColor, kOneMinusSrcColor, kDstAlpha,
          kOneMinusDstAlpha, kDstColor, kOneMinusDstColor);
KILN_ENUM(Comparison, kAlways, kNever, kLess, kLessEqual, kEqual, kNotEqual, kGreaterEqual, kGreater);
KILN_ENUM(StencilAction, kKeep, kZero, kReplace, kIncrement, kDecrement, kInvert);
KILN_ENUM(CullMode, kOff, kBack, kFront);

}  // namespace kiln
