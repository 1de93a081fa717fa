#pragma once

#include "core/crypto/job_watcher.h"

namespace plumwick {

/// The watcher of one asynchronous packing or unpacking, on an object named "__LZMAThread__". Jobs share nothing, so
/// any number may run at once on different files.
class LZMAThread : public JobWatcher {
 public:
  using Coding = void (*)(const kiln::Path& inFile, const kiln::Path& outFile);

  /// The completion gets `name`, whether or not the job succeeded.
  static kiln::Ref<LZMAThread> Create(Coding coding, kiln::Path inFile, kiln::Path outFile, std::string name,
                                      CryptUtils::Completion onFinished);

  const std::string& Name() const { return mName; }

  static void Describe(kiln::Class<LZMAThread>& c);

 private:
  std::string mName;
};

}  // namespace plumwick
