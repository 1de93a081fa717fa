/*
 * Runs a job on a worker thread and passes its answer to a completion from the component's own
 * update. Watch has to come before the first frame, where the worker starts; from then on OnUpdate
 * polls the Outcome that both threads share.
 */
#include "core/crypto/job_watcher.h"

#include "kiln/system/worker.h"

namespace plumwick {

void JobWatcher::Watch(Job job, std::string answerOnFailure, CryptUtils::Completion onFinished) {
  job_ = std::move(job);
  onFinished_ = std::move(onFinished);
  outcome_ = std::make_shared<Outcome>();
  outcome_->answer = std::move(answerOnFailure);
}

void JobWatcher::OnFirstFrame() {
  // One that a scene placed was given no job, and watches nothing.
  if (!outcome_) return;
  kiln::StartWorker([job = std::move(job_), outcome = outcome_](std::stop_token) {
    // A job that throws never reaches the assignment, so the answer stored by Watch stays.
    kiln::Guarded([&] { outcome->answer = job(); });
    // Set last: OnUpdate touches the answer only once it sees this flag.
    outcome->hasEnded = true;
  });
}

void JobWatcher::OnUpdate() {
  if (!outcome_ || !outcome_->hasEnded) return;
  const std::string answer = std::move(outcome_->answer);
  outcome_ = nullptr;
  const CryptUtils::Completion onFinished = std::move(onFinished_);
  kiln::Guarded([&] { onFinished(answer); });
  Object().DestroyNow();
}

void JobWatcher::Describe(kiln::Class<JobWatcher>&) {}

KILN_CLASS(JobWatcher);

}  // namespace plumwick
