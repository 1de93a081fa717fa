#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// Shows, among its object's children, only the art of the current language: names ending "@cn" in Chinese, "@en"
/// otherwise. A child with neither ending is hidden.
class SwitchObjectByLanguage : public kiln::Component {
 public:
  /// "chinese" or "english", as the channel tells it; the settings asset learns it too.
  static std::string GetLanguage();

  /// The child for `name` in the current language, or none.
  kiln::Ref<kiln::SceneObject> GetTargetLanguageObject(const std::string& name) const;

  static void Describe(kiln::Class<SwitchObjectByLanguage>& c);

 private:
  void OnCreate() override;
};

}  // namespace plumwick
