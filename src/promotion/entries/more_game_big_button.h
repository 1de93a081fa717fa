#pragma once

#include "kiln/kiln.h"
#include "kiln/ui/raw_image.h"

namespace plumwick {

/// A big more-games button. The bridge hears that more-games is shown when one is made and hidden when it goes; the
/// promotion UI hides it while other promotion is on screen.
class MoreGameBigButton : public kiln::Component {
 public:
  kiln::Ref<kiln::RawImage> zh, en;

  bool isChinese() const;

  static void Describe(kiln::Class<MoreGameBigButton>& c);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnTeardown() override;
};

}  // namespace plumwick
