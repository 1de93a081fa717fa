#pragma once

#include "kiln/kiln.h"

namespace test {

/// Takes the app object's place in a test below the host's floor, so that the Android side's replies reach the bridge.
class ReplyReceiver : public kiln::Component {
 public:
  static kiln::Ref<ReplyReceiver> Add();

  static void Describe(kiln::Class<ReplyReceiver>& c);

  /// Each reply, and "background" or "foreground" for a life-cycle message.
  std::vector<std::string> received;
};

}  // namespace test
