#include "content/downloads/url_verifier.h"

#include "kiln/system/main_thread.h"
#include "kiln/system/worker.h"

namespace plumwick {

using namespace kiln;

void URLVerifier::Start() {
  if (url_group_.empty()) {
    url_.reset();
    isDone_ = true;
    return;
  }
  if (isStarted_) return;
  isStarted_ = true;
  isDone_ = false;
  url_.reset();
  const std::weak_ptr<URLVerifier> self = weak_from_this();
  worker_ = StartWorker([self, generation = generation_, first = url_group_.front()](std::stop_token) {
    PostToMainThread([self, generation, first] {
      const auto verifier = self.lock();
      if (!verifier || verifier->generation_ != generation) return;
      verifier->url_ = first;
      verifier->isDone_ = true;
    });
  });
}

void URLVerifier::Abort() {
  if (worker_.stop_possible()) worker_.request_stop();
  ++generation_;
  isDone_ = true;
  url_.reset();
}

void URLVerifier::Describe(Class<URLVerifier>& c) {
  c.Constructor<std::vector<std::string>>()
      .Names({"group"})
      .Method("Start", &URLVerifier::Start)
      .Method("Abort", &URLVerifier::Abort)
      .Property("IsDone", &URLVerifier::IsDone)
      .Property("URL", &URLVerifier::URL);
}

KILN_CLASS(URLVerifier);

}  // namespace plumwick
