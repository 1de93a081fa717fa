#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// Waits, on an object of its own that outlives scene loads, for an operation or a routine to end, calls back, and
/// destroys itself.
class CoroutineExecutor : public kiln::Component {
 public:
  static kiln::Ref<CoroutineExecutor> Create(std::shared_ptr<const kiln::Operation> operation, kiln::Action callback);
  static kiln::Ref<CoroutineExecutor> Create(kiln::Routine routine, kiln::Action callback);

  void Do(std::shared_ptr<const kiln::Operation> operation, kiln::Action callback);
  void Do(kiln::Routine routine, kiln::Action callback);

  static void Describe(kiln::Class<CoroutineExecutor>& c);

  kiln::Action DoneCallback;

 private:
  /// One that a script added to an object of its own outlives scene loads from its first frame.
  void OnFirstFrame() override { Object().KeepAcrossScenes(); }

  kiln::Routine WaitFor(std::shared_ptr<const kiln::Operation> operation);
  kiln::Routine Finish();
};

}  // namespace plumwick
