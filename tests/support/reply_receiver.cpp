/*
 * Stands a scene object under the app object's name and logs the messages it gets, in order of
 * arrival; reply texts also go on to the bridge.
 */
#include "support/reply_receiver.h"

#include "bridge/bridge.h"

namespace test {

kiln::Ref<ReplyReceiver> ReplyReceiver::Add() {
  const auto object = kiln::SceneObject::Create(plumwick::kAppObjectName);
  object->KeepAcrossScenes();
  return object->AddComponent<ReplyReceiver>();
}

void ReplyReceiver::Describe(kiln::Class<ReplyReceiver>& c) {
  const auto reply = [](ReplyReceiver& self, const std::string& text) {
    // Noted first, so that received already holds the text while the bridge acts on it.
    self.received.push_back(text);
    plumwick::ZNUtils::Native_Callback(text);
  };
  const auto leave = [](ReplyReceiver& self) { self.received.push_back("background"); };
  const auto comeBack = [](ReplyReceiver& self) { self.received.push_back("foreground"); };
  c.Method("Native_Callback", reply, kMessage)
      .Method("ApplicationDidEnterBackground", leave, kMessage)
      .Method("ApplicationWillEnterForeground", comeBack, kMessage);
}

KILN_CLASS(ReplyReceiver);

}  // namespace test
