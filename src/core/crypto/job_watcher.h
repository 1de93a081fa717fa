#pragma once

#include <atomic>

#include "core/crypto/crypt_utils.h"
#include "kiln/kiln.h"

namespace plumwick {

/// Watches one job of CryptUtils on a worker thread of its own, from a scene object that has no other use. Once the
/// worker has ended, it hands the job's answer to the completion on the main thread and destroys its object. A scene
/// load destroys the object first, and then the completion is never called.
class JobWatcher : public kiln::Component {
 public:
  static void Describe(kiln::Class<JobWatcher>& c);

 protected:
  /// What the worker runs, with no access to the component, which may be gone when it ends. What it throws is logged,
  /// and the completion gets the answer that the watcher was given beforehand.
  using Job = std::function<std::string()>;

  void Watch(Job job, std::string answerOnFailure, CryptUtils::Completion onFinished);

 private:
  struct Outcome {
    std::atomic<bool> hasEnded = false;
    std::string answer;
  };

  void OnFirstFrame() override;
  void OnUpdate() override;

  Job job_;
  CryptUtils::Completion onFinished_;
  std::shared_ptr<Outcome> outcome_;
};

}  // namespace plumwick
