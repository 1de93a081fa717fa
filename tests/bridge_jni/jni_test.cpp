/*
 * Runs the bridge against a real Java machine inside the test's process. The fixture puts a
 * `JniBackend` over the one shared machine, so calls of the bridge end in the test's Java classes.
 * The action `kLastCall` then reads back what the Java side last received. The tests cover texts,
 * the Java heap, exceptions and a reply that starts on a Java thread.
 */
#include <jni.h>

#include "bridge/ads.h"
#include "bridge/channel.h"
#include "bridge/system_requests.h"
#include "kiln/native/jni_backend.h"
#include "kiln/system/main_thread.h"
#include "support/engine_test.h"
#include "support/reply_receiver.h"

// The Java machine keeps its memory to the end, and takes the faults that it causes on purpose.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:handle_segv=0"; }

namespace plumwick {
namespace {

using namespace testing;

// Actions of the test's own Java class.
constexpr int kLastCall = -1, kCodePoints = -2, kThrow = -3, kEcho = 0;

/// A process can only ever have one.
JavaVM& Machine() {
  static JavaVM* const machine = [] {
    std::string classPath = "-Djava.class.path=" + kiln::ShareFolder() + "/../../tests/java_classes";
    // The JNI checks report wrong use of the interface, and the small heap lets a leak run out of
    // memory within a few calls. These are arrays because `optionString` is a plain `char*`, which
    // a literal does not convert to.
    char checks[] = "-Xcheck:jni", smallHeap[] = "-Xmx8m";
    JavaVMOption options[] = {{classPath.data()}, {checks}, {smallHeap}};
    JavaVMInitArgs arguments{JNI_VERSION_1_8, std::ssize(options), options};
    JavaVM* created = nullptr;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&created, &env, &arguments) != JNI_OK) throw kiln::Error("no Java machine");
    return created;
  }();
  return *machine;
}

class Jni : public test::EngineTest {
 protected:
  Jni() { kiln::Native::SetBackend(std::make_unique<kiln::JniBackend>(Machine())); }
};

TEST_F(Jni, CallsReachTheLibrarysClasses) {
  ZNUtils::CallAction_Void(43, "event");
  EXPECT_EQ(ZNUtils::CallAction_Retstr(kLastCall), "void 43 event");
  ZNAdUtils::SetAdSwitch("off");
  EXPECT_EQ(ZNUtils::CallAction_Retstr(kLastCall), "ads 2100 off");
  EXPECT_EQ(ZNChannelUtils::GetNotchWidth(), 1502);
}

TEST_F(Jni, TextsCrossUnchanged) {
  using namespace std::string_literals;
  // The last two code points are the hard ones: 127912 takes two UTF-16 units in Java, and a zero
  // would end a C string, hence the `s` literal, which keeps its length.
  EXPECT_EQ(ZNUtils::CallAction_Retstr(kCodePoints, "é画🎨\0"s), "[233, 30011, 127912, 0]");
  for (const kiln::NativeText& text : {kiln::NativeText(), {""}, {"é画🎨\0!"s}}) {
    EXPECT_EQ(ZNUtils::CallAction_Retstr(kEcho, text), text);
  }
}

TEST_F(Jni, CallsLeaveNothingOnTheJavaHeap) {
  // 36 texts of 256 KB make 9 MB even at one byte a character, more than the 8 MB heap. If a call
  // kept its text reachable, a later one would fail.
  const std::string large(256 << 10, 'x');
  for (int i = 0; i < 36; ++i) ASSERT_NO_THROW(ZNUtils::CallAction_Retstr(kEcho, large));
}

TEST_F(Jni, AFailureInJavaIsTheCallersErrorAndTheNextCallWorks) {
  EXPECT_THAT(ErrorOf("ZNUtils.CallAction_Void(-3, '坏了')"), HasSubstr("IllegalStateException: 坏了"));
  EXPECT_THROW(ZNUtils::CallAction_Retstr(kThrow), kiln::Error);
  EXPECT_THROW(AndroidEntry::Call({"no.Such", "method"}, {}), kiln::Error);
  EXPECT_THROW(AndroidEntry::Call({AndroidEntry::kBridgeClass, "missing"}, {1}), kiln::Error);
  // An exception left pending in Java would spoil this call, so it shows that the failures above
  // were cleared.
  EXPECT_EQ(ZNUtils::CallAction_Retstr(kEcho, "fine"), "fine");
}

TEST_F(Jni, AReplyFromAJavaThreadArrivesOnTheMainThread) {
  test::ReplyReceiver::Add();
  std::string answer;
  ZNUtils::ShowMessageBoxYesNo("好🎨", 7, [&](int tag, const std::string& value) {
    answer = fmt::format("{} {} {}", tag, value, kiln::IsMainThread());
  });
  ASSERT_TRUE(StepUntil([&] { return !answer.empty(); }));
  EXPECT_EQ(answer, "7 好🎨 true");
}

}  // namespace
}  // namespace plumwick
