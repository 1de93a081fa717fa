#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "kiln/object/callback.h"

namespace kiln {

/// Something under way that a routine, in C++ or in Lua, can await: a request, a scene load, a tween, another routine.
class Operation {
 public:
  virtual ~Operation() = default;
  virtual bool IsDone() const = 0;

  static void Describe(Class<Operation>& c);
};

/// What a routine awaits. Made by the functions below.
class Wait {
 public:
  enum class For { kNextFrame, kSeconds, kRealSeconds, kCondition, kFixedStep, kEndOfFrame };

  Wait() = default;
  explicit Wait(For what, float seconds = 0) : what_(what), seconds_(seconds) {}
  explicit Wait(Callback<bool()> condition) : what_(For::kCondition), condition_(std::move(condition)) {}

  static void Describe(Class<Wait>& c);

 private:
  friend class RunningRoutine;

  For what_ = For::kNextFrame;
  float seconds_ = 0;
  Callback<bool()> condition_;
};

inline Wait NextFrame() { return Wait(); }

/// Game time, which stands still in a pause. Both of these wait at least one frame.
inline Wait Seconds(float seconds) { return Wait(Wait::For::kSeconds, seconds); }
inline Wait RealSeconds(float seconds) { return Wait(Wait::For::kRealSeconds, seconds); }

/// Asks at once, then once a frame. A condition that has gone inert ends the wait.
inline Wait Until(Callback<bool()> condition) { return Wait(std::move(condition)); }

inline Wait NextFixedStep() { return Wait(Wait::For::kFixedStep); }

/// After this frame has been drawn.
inline Wait EndOfFrame() { return Wait(Wait::For::kEndOfFrame); }

class RunningRoutine;

/// A coroutine that resumes once a frame. It does nothing until a component starts it or another routine awaits it.
///
/// It may await a Wait, another Routine (which runs in place, and whose exception it can catch) or a shared Operation.
/// Stopping it unwinds it, so destructors release what it holds. An exception that leaves it is logged.
///
/// Take parameters by value, and never make a capturing lambda a coroutine. Name any temporary that has a destructor,
/// such as a lambda that captures a string, before the co_await: GCC 12 destroys some of those twice.
class [[nodiscard]] Routine {
 public:
  class promise_type;

  Routine() = default;
  Routine(Routine&& other) noexcept : frame_(std::exchange(other.frame_, nullptr)) {}
  Routine& operator=(Routine other) noexcept {
    std::swap(frame_, other.frame_);
    return *this;
  }
  ~Routine() {
    if (frame_) frame_.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(frame_); }

 private:
  friend class RunningRoutine;

  explicit Routine(std::coroutine_handle<promise_type> frame) : frame_(frame) {}

  std::coroutine_handle<promise_type> frame_;
};

/// A routine that has been started.
class RunningRoutine final : public Operation {
 public:
  /// True once it has finished, failed or been stopped.
  bool IsDone() const override { return isDone_; }

  /// A routine that stops itself, or is stopped by what it calls, runs on to its next co_await and unwinds there.
  void Stop();

  static void Describe(Class<RunningRoutine>& c);

 private:
  friend class Routine::promise_type;
  friend class RoutineScheduler;

  enum class Moment { kFrame, kFixedStep, kEndOfFrame };

  void Run();
  void ResumeIfDue(Moment moment);
  bool IsDue(Moment moment) const;
  bool IsMet() const;
  void Unwind();

  // Each answers whether the coroutine may go straight on.
  bool Await(Wait wait);
  bool Await(Routine child);
  bool Await(std::shared_ptr<const Operation> operation);

  Handle owner_;
  std::vector<Routine> stack_;
  std::exception_ptr failure_;
  Wait wait_;
  std::shared_ptr<const Operation> operation_;
  double deadline_ = 0;
  int waitingSinceFrame_ = 0;
  bool isWaiting_ = false;
  bool isRunning_ = false;
  bool isDone_ = false;
};

using RoutineHandle = std::shared_ptr<RunningRoutine>;

class Routine::promise_type {
 public:
  struct Awaiter {
    bool await_ready() const { return isReady; }
    void await_suspend(std::coroutine_handle<>) const {}
    void await_resume() const {
      if (running->failure_) std::rethrow_exception(std::exchange(running->failure_, nullptr));
    }

    RunningRoutine* running;
    bool isReady;
  };

  Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
  std::suspend_always initial_suspend() { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { running_->failure_ = std::current_exception(); }

  Awaiter await_transform(const Wait& wait) { return {running_, running_->Await(wait)}; }
  Awaiter await_transform(Routine&& child) { return {running_, running_->Await(std::move(child))}; }

  /// A null operation, or one that is done already, is no wait.
  template <std::derived_from<Operation> T>
  Awaiter await_transform(const std::shared_ptr<T>& operation) {
    return {running_, running_->Await(operation)};
  }

 private:
  friend class RunningRoutine;

  RunningRoutine* running_ = nullptr;
};

}  // namespace kiln
