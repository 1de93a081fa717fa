#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace kiln {

/// A text that may be null, as a Java string may.
using NativeText = std::optional<std::string>;
using NativeArgument = std::variant<int32_t, NativeText>;

/// A static method of a class on the platform's side. Its parameters follow from the arguments of a call.
struct NativeMethod {
  enum class Result { kNothing, kText };

  const char* className;  ///< With its package, and dots between.
  const char* name;
  Result result = Result::kNothing;
};

/// Whatever is on the other side: a Java machine, or something that stands in for one.
class NativeBackend {
 public:
  virtual ~NativeBackend() = default;

  /// Returns when the method has. A failure on the other side is thrown as an Error.
  virtual NativeText CallStatic(const NativeMethod& method, std::span<const NativeArgument> arguments) = 0;
};

/// Calls to the platform's side of the app, and its messages back.
namespace Native {

/// The back end is kept until the Engine ends. There is none at first.
void SetBackend(std::unique_ptr<NativeBackend> backend);
NativeBackend* Backend();

/// Calls the kMessage method `method`, with `text`, on the active object of that name at the start of the next frame.
/// Any thread may post, and messages keep their order. One for an object that is not there is dropped with a warning.
void PostMessage(std::string object, std::string method, std::string text);

/// The same at once, for the main thread when there may be no next frame soon.
void DeliverMessage(const std::string& object, const std::string& method, const std::string& text);

}  // namespace Native
}  // namespace kiln
