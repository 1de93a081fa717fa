/*
 * Drives a started coroutine and the routines it awaits as one stack, innermost last. Run resumes
 * the top frame until something has to wait, the stack is empty or the routine is stopped. The
 * Await overloads, reached from inside a frame at its co_await, record a wait or push a child, and
 * ResumeIfDue later tests that wait and calls Run again.
 */
#include "kiln/routine/routine.h"

#include "kiln/reflect/class.h"
#include "kiln/system/log.h"
#include "kiln/system/time.h"

namespace kiln {

void RunningRoutine::Stop() {
  isDone_ = true;
  // A frame that is executing must not be destroyed, so then only the flag is set, and Run unwinds
  // once the frame has suspended.
  if (!isRunning_) Unwind();
}

void RunningRoutine::Run() {
  isRunning_ = true;
  isWaiting_ = false;
  operation_.reset();
  while (!stack_.empty() && !isWaiting_ && !isDone_) {
    // Copies the handle, since awaiting a child pushes onto stack_ and may move its elements
    // during the resume.
    const auto frame = stack_.back().frame_;
    frame.promise().running_ = this;
    frame.resume();
    if (frame.done()) {
      const Routine finished = std::move(stack_.back());
      stack_.pop_back();
    }
  }
  isRunning_ = false;
  if (stack_.empty() || isDone_) Stop();
  // Still set only if no awaiting routine took the exception in await_resume.
  if (failure_) Guarded([this] { std::rethrow_exception(std::exchange(failure_, nullptr)); });
}

void RunningRoutine::ResumeIfDue(Moment moment) {
  if (isDone_ || isRunning_) return;
  bool isDue = true;
  try {
    isDue = IsDue(moment);
  } catch (const std::exception&) {
    // isDue is still true here, so Run resumes the coroutine and the exception is rethrown at its
    // co_await.
    failure_ = std::current_exception();
  }
  if (isDue) Run();
}

bool RunningRoutine::IsDue(Moment moment) const {
  if (wait_.what_ == Wait::For::kFixedStep) return moment == Moment::kFixedStep;
  if (wait_.what_ == Wait::For::kEndOfFrame) return moment == Moment::kEndOfFrame;
  // A wait begun in frame 10 is first tested here in frame 11, so even Seconds(0) costs a frame.
  return moment == Moment::kFrame && Time::FrameCount() != waitingSinceFrame_ && IsMet();
}

bool RunningRoutine::IsMet() const {
  switch (wait_.what_) {
    case Wait::For::kSeconds:
      return Time::HasReached(deadline_);
    case Wait::For::kRealSeconds:
      return Time::HasReached(deadline_, Time::Real());
    case Wait::For::kCondition:
      return !wait_.condition_ || wait_.condition_();
    default:
      return !operation_ || operation_->IsDone();
  }
}

void RunningRoutine::Unwind() {
  // Innermost first, and off the stack before its destructors run, since those may stop this routine again.
  while (!stack_.empty()) {
    const Routine innermost = std::move(stack_.back());
    stack_.pop_back();
  }
  wait_ = Wait();
  operation_.reset();
}

bool RunningRoutine::Await(Wait wait) {
  if (isDone_) return false;
  wait_ = std::move(wait);
  waitingSinceFrame_ = Time::FrameCount();
  deadline_ = (wait_.what_ == Wait::For::kRealSeconds ? Time::Real() : Time::Now()) + wait_.seconds_;
  isWaiting_ = wait_.what_ != Wait::For::kCondition || !IsMet();
  return !isWaiting_ && !isDone_;
}

bool RunningRoutine::Await(Routine child) {
  if (!child) return !isDone_;
  stack_.push_back(std::move(child));
  // Suspends the parent but leaves isWaiting_ false, so Run's loop goes straight on to the child.
  return false;
}

bool RunningRoutine::Await(std::shared_ptr<const Operation> operation) {
  if (!operation || operation->IsDone()) return !isDone_;
  operation_ = std::move(operation);
  // This wait falls to the default case of IsMet, which asks operation_.
  return Await(NextFrame());
}

void Operation::Describe(Class<Operation>& c) { c.Property("isDone", &Operation::IsDone); }

void RunningRoutine::Describe(Class<RunningRoutine>& c) { c.Base<Operation>().Method("Stop", &RunningRoutine::Stop); }

void Wait::Describe(Class<Wait>& c) {
  c.Summary("What a routine waits for: coroutine.yield(Wait.Until(fn)), Wait.Seconds(s) and others");
  c.Static("NextFrame", &NextFrame)
      .Static("Seconds", &Seconds)
      .Names({"seconds"})
      .Static("RealSeconds", &RealSeconds)
      .Names({"seconds"})
      .Static("Until", &Until)
      .Names({"condition"})
      .Static("NextFixedStep", &NextFixedStep)
      .Static("EndOfFrame", &EndOfFrame);
}

KILN_CLASS(Operation);
KILN_CLASS(RunningRoutine);
KILN_CLASS(Wait);

}  // namespace kiln
