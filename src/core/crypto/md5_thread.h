#pragma once

#include "core/crypto/job_watcher.h"

namespace plumwick {

/// The watcher of one asynchronous MD5, on an object named "__MD5Thread__".
class MD5Thread : public JobWatcher {
 public:
  /// The completion gets the digest, or an empty text when the worker failed.
  static kiln::Ref<MD5Thread> Create(std::string bytes, CryptUtils::Completion onFinished);

  static void Describe(kiln::Class<MD5Thread>& c);
};

}  // namespace plumwick
