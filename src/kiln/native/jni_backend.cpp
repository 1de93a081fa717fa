/*
 * Carries calls between native code and static Java methods, both ways. CallStatic builds a
 * signature from the arguments, looks the method up and calls it inside a JavaScope, which frees
 * the local references and turns Java exceptions into an Error. The constructor registers
 * SendFromJava as the native `send` of the messages class, and that passes what Java sends on to
 * Native::PostMessage.
 */
#include "kiln/native/jni_backend.h"

#include <jni.h>

#include "kiln/system/error.h"
#include "kiln/system/text.h"

namespace kiln {
namespace {

constexpr char kMessagesClass[] = "kiln.NativeMessages";
constexpr char kStringType[] = "Ljava/lang/String;";

// A null reference gives no text, which differs from an empty one. The units are copied as UTF-16,
// so no modified UTF-8 of Java's comes in.
NativeText FromJava(JNIEnv& env, jobject object) {
  if (!object) return std::nullopt;
  const auto string = static_cast<jstring>(object);
  const jsize length = env.GetStringLength(string);
  std::u16string units(length, u'\0');
  env.GetStringRegion(string, 0, length, reinterpret_cast<jchar*>(units.data()));
  return ToUtf8(units);
}

void JNICALL SendFromJava(JNIEnv* env, jclass, jstring object, jstring method, jstring text) {
  // PostMessage takes no null here: a null from Java becomes an empty string.
  Native::PostMessage(FromJava(*env, object).value_or(""), FromJava(*env, method).value_or(""),
                      FromJava(*env, text).value_or(""));
}

// A number and a text, with a text as result, give "(ILjava/lang/String;)Ljava/lang/String;". A
// Java method with other types is not found.
std::string SignatureOf(const NativeMethod& method, std::span<const NativeArgument> arguments) {
  std::string parameters;
  for (const NativeArgument& argument : arguments) {
    parameters += std::holds_alternative<int32_t>(argument) ? "I" : kStringType;
  }
  return fmt::format("({}){}", parameters, method.result == NativeMethod::Result::kText ? kStringType : "V");
}

/// One visit to Java. The local references made during it end with it: our thread never returns to Java, which would
/// otherwise keep them for good.
class JavaScope {
 public:
  JavaScope(JavaVM& machine, const NativeMethod& method) : env(EnvOf(machine)), method_(method) {
    constexpr jint kExpectedReferences = 16;
    env.PushLocalFrame(kExpectedReferences);
    // When this throws, the destructor does not run, so it never pops a frame that was not pushed.
    ThrowIfFailed();
  }
  JavaScope(const JavaScope&) = delete;
  ~JavaScope() { env.PopLocalFrame(nullptr); }

  jclass FindClass() {
    // JNI wants slashes: "kiln.NativeMessages" is looked up as "kiln/NativeMessages".
    const jclass found = env.FindClass(ReplaceAll(method_.className, ".", "/").c_str());
    ThrowIfFailed();
    return found;
  }

  jvalue ToJava(const NativeArgument& argument) {
    if (const int32_t* number = std::get_if<int32_t>(&argument)) return {.i = *number};
    const NativeText& text = std::get<NativeText>(argument);
    if (!text) return {.l = nullptr};
    const std::u16string units = ToUtf16(*text);
    const jstring string = env.NewString(reinterpret_cast<const jchar*>(units.data()), std::ssize(units));
    ThrowIfFailed();
    return {.l = string};
  }

  void ThrowIfFailed() {
    if (!env.ExceptionCheck()) return;
    const jthrowable failure = env.ExceptionOccurred();
    // Cleared before anything else, since hardly any JNI call is allowed while an exception is
    // pending.
    env.ExceptionClear();
    const jmethodID toString = env.GetMethodID(env.GetObjectClass(failure), "toString", "()Ljava/lang/String;");
    const jobject description = env.CallObjectMethod(failure, toString);
    // An exception from toString itself is dropped too.
    env.ExceptionClear();
    throw Error("{}.{}: {}", method_.className, method_.name, FromJava(env, description).value_or("failed"));
  }

  JNIEnv& env;

 private:
  static JNIEnv& EnvOf(JavaVM& machine) {
    void* env = nullptr;
    // GetEnv does not attach a thread, so calls work only from one that Java already knows.
    if (machine.GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) throw Error("this thread is unknown to the Java machine");
    return *static_cast<JNIEnv*>(env);
  }

  // A copy, because the constructor of JniBackend passes a temporary that is gone before
  // ThrowIfFailed reads it.
  const NativeMethod method_;
};

}  // namespace

JniBackend::JniBackend(JavaVM& machine) : machine_(machine) {
  // Arrays that can be written to, as the fields of JNINativeMethod are not const.
  char name[] = "send";
  std::string signature = fmt::format("({0}{0}{0})V", kStringType);
  const JNINativeMethod send{name, signature.data(), reinterpret_cast<void*>(&SendFromJava)};
  JavaScope java(machine_, {kMessagesClass, name});
  java.env.RegisterNatives(java.FindClass(), &send, 1);
  java.ThrowIfFailed();
}

NativeText JniBackend::CallStatic(const NativeMethod& method, std::span<const NativeArgument> arguments) {
  JavaScope java(machine_, method);
  const jclass owner = java.FindClass();
  const jmethodID id = java.env.GetStaticMethodID(owner, method.name, SignatureOf(method, arguments).c_str());
  java.ThrowIfFailed();

  std::vector<jvalue> values;
  for (const NativeArgument& argument : arguments) values.push_back(java.ToJava(argument));
  jobject result = nullptr;
  if (method.result == NativeMethod::Result::kText) {
    result = java.env.CallStaticObjectMethodA(owner, id, values.data());
  } else {
    java.env.CallStaticVoidMethodA(owner, id, values.data());
  }
  java.ThrowIfFailed();
  // Copied out while the scope still holds the reference. A void method leaves `result` null and
  // so returns no text.
  return FromJava(java.env, result);
}

}  // namespace kiln
