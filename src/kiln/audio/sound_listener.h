#pragma once

#include "kiln/object/component.h"

namespace kiln {

/// The app's ears. An app that has had a listener is heard only while one is enabled. Its place does not matter.
class SoundListener : public Component {
 public:
  static void Describe(Class<SoundListener>& c);

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kiln
