/*
 * Keeps the one installed back end as a service, and brings texts to scene objects by name. A
 * posted message waits in the main thread's queue and then takes the same path as a direct one.
 */
#include "kiln/native/native.h"

#include "kiln/object/scene_object.h"
#include "kiln/system/log.h"
#include "kiln/system/main_thread.h"
#include "kiln/system/service.h"

namespace kiln {
namespace {

struct NativeSide {
  std::unique_ptr<NativeBackend> backend;
};

}  // namespace

void Native::SetBackend(std::unique_ptr<NativeBackend> backend) { Service<NativeSide>().backend = std::move(backend); }

NativeBackend* Native::Backend() { return Service<NativeSide>().backend.get(); }

void Native::PostMessage(std::string object, std::string method, std::string text) {
  PostToMainThread([object = std::move(object), method = std::move(method), text = std::move(text)] {
    DeliverMessage(object, method, text);
  });
}

void Native::DeliverMessage(const std::string& object, const std::string& method, const std::string& text) {
  // The name is looked up at delivery, so a posted message can reach an object made after the
  // post.
  if (const Ref<SceneObject> receiver = SceneObject::Find(object)) {
    receiver->SendMessage(method, text);
  } else {
    LogWarning("the message {} is dropped: there is no object \"{}\"", method, object);
  }
}

}  // namespace kiln
