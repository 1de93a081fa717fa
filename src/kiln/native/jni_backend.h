#pragma once

#include "kiln/native/native.h"

struct JavaVM_;

namespace kiln {

/// Calls static methods in a Java machine, and gives kiln.NativeMessages.send its body. Texts cross as UTF-16, so every
/// character survives.
class JniBackend final : public NativeBackend {
 public:
  /// The machine must outlive it, have the main thread attached, and know the class kiln.NativeMessages.
  explicit JniBackend(JavaVM_& machine);

  /// A Java exception, or a missing class or method, is cleared and thrown as an Error.
  NativeText CallStatic(const NativeMethod& method, std::span<const NativeArgument> arguments) override;

 private:
  JavaVM_& machine_;
};

}  // namespace kiln
