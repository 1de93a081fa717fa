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
  /// At once, and not only on its first frame, so that it outlives a scene switch that ends before then.
  void OnCreate() override { Object().KeepAcrossScenes(); }

  kiln::Routine WaitFor(std::shared_ptr<const kiln::Operation> operation);
  kiln::Routine Finish();
};

}  // namespace plumwick
