#pragma once

#include "kiln/graphics/materials/shader.h"
#include "kiln/graphics/textures/texture.h"

namespace kiln {

/// A shader and the values of its uniforms. Floats, vectors and colours are all kept as four numbers. Without a shader
/// it draws nothing.
class Material : public Asset {
 public:
  static constexpr std::string_view kMainTexture = "_MainTex";
  static constexpr std::string_view kMainColor = "_Color";

  explicit Material(std::shared_ptr<Shader> shader = nullptr);

  /// A new material of the shader that Shader::Find gives.
  static std::shared_ptr<Material> Create(std::string_view shaderName);

  /// The shared material of "Kiln/Sprite": texture times vertex colour, blended, unlit and two-sided.
  static const std::shared_ptr<Material>& ForSprites();

  /// A copy under the same name.
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  /// Whether it has been given that value, or its shader has a default for it.
  bool HasProperty(std::string_view property) const;

  Vector4 GetVector(std::string_view property) const;
  float GetFloat(std::string_view property) const { return GetVector(property).x; }
  Color GetColor(std::string_view property) const { return Color::From(GetVector(property)); }
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  void SetVector(std::string_view property, const Vector4& value);
  void SetFloat(std::string_view property, float value) { SetVector(property, {value, 0, 0, 0}); }
  void SetColor(std::string_view property, const Color& value) { SetVector(property, value.ToVector()); }
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);

  Color MainColor() const { return HasProperty(kMainColor) ? GetColor(kMainColor) : Color::White(); }
  void SetMainColor(const Color& color) { SetColor(kMainColor, color); }
  std::shared_ptr<Texture> MainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(kMainTexture, std::move(texture)); }

  /// A keyword that is on is a macro in the shader. Throws for a name that cannot be one.
  void SetKeyword(const std::string& keyword, bool isOn);
  bool HasKeyword(const std::string& keyword) const { return keywords_.contains(keyword); }
  const ShaderKeywords& Keywords() const { return keywords_; }

  /// Its shader's, unless set to 0 or more.
  int Queue() const { return queue_ >= 0 || !shader ? queue_ : shader->queue; }
  void SetQueue(int queue) { queue_ = queue; }

  int PassCount() const { return shader ? static_cast<int>(shader->passes.size()) : 0; }

  /// The state of one of its passes, with the blend factors that the shader leaves to it.
  RenderState StateOf(int pass) const;

  static void Describe(Class<Material>& c);

  std::shared_ptr<Shader> shader;

  // Texture coordinates are scaled, then offset.
  Vector2 mainTextureScale{1};
  Vector2 mainTextureOffset{0};

 private:
  std::map<std::string, Vector4, std::less<>> numbers_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  ShaderKeywords keywords_;
  int queue_ = -1;
};

}  // namespace kiln
