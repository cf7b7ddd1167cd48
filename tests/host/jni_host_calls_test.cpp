// The JNI host calls against a real Java VM, started once for the whole test binary (a process
// can create only one) the first time a test here needs it, with the Java classes of
// tests/host/java/ on its class path.
//
// The VM runs with -Xcheck:jni. Its warnings (a JNI call made with an exception pending or
// left unchecked) are collected, and every test requires that there were none. Local
// references are counted exactly, through JVMTI.
//
// Sections: the VM; the fixture; the game's calls; absent and failing methods; local
// references; threads.

#include "engine/platform/jni/jni_host_calls.h"

#include <gtest/gtest.h>
#include <jni.h>
#include <jvmti.h>
#include <sanitizer/lsan_interface.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "engine/backend/null/null_backend.h"
#include "engine/key_value_store.h"
#include "game/host/host_bridge.h"

// The VM is never destroyed, and some of what it allocates for itself it keeps no pointer to:
// LeakSanitizer looks past memory that the VM's own code allocated.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }

namespace {

using roomcode::HostBridge;

// --- the VM -----------------------------------------------------------------------------------

// What the VM printed (its checker's warnings among it), from any of its threads.
class VmOutput {
 public:
  void append(const std::string& text) {
    std::lock_guard lock(mutex_);
    text_ += text;
  }
  std::string take() {
    std::lock_guard lock(mutex_);
    return std::exchange(text_, {});
  }

 private:
  std::mutex mutex_;
  std::string text_;
};

VmOutput& vmOutput() {
  static VmOutput output;
  return output;
}

// The VM prints through this hook rather than to stdout, so the tests can read its checker.
jint JNICALL collectVmOutput(std::FILE* /*stream*/, const char* format, va_list args) {
  va_list measuring;
  va_copy(measuring, args);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length <= 0) return length;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.pop_back();
  vmOutput().append(text);
  return length;
}

JavaVM* startVm() {
  std::string classPath = "-Djava.class.path=" ROOMCODE_TEST_JAVA_CLASSES;
  std::string checkJni = "-Xcheck:jni";
  std::string hook = "vfprintf";
  JavaVMOption options[] = {
      {classPath.data(), nullptr},
      {checkJni.data(), nullptr},
      {hook.data(), reinterpret_cast<void*>(&collectVmOutput)},
  };
  JavaVMInitArgs args{JNI_VERSION_1_6, static_cast<jint>(std::size(options)), options, JNI_FALSE};
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
  return vm;
}

JavaVM* testVm() {
  static JavaVM* const vm = startVm();
  return vm;
}

// A local reference to a class of the tests' own, deleted again at the end of the scope.
class TestClass {
 public:
  TestClass(JNIEnv& env, const char* classPath) : env_(env), ref_(env.FindClass(classPath)) {
    if (env.ExceptionCheck()) env.ExceptionClear();
    if (ref_ == nullptr) ADD_FAILURE() << classPath << " is not on the test VM's class path";
  }
  ~TestClass() {
    if (ref_ != nullptr) env_.DeleteLocalRef(ref_);
  }
  TestClass(const TestClass&) = delete;
  TestClass& operator=(const TestClass&) = delete;

  jclass get() const { return ref_; }

 private:
  JNIEnv& env_;
  jclass ref_;
};

// The calls the Java test hosts noted since the last take.
std::vector<std::string> takeCalls(JNIEnv& env) {
  TestClass log(env, "roomcode/hosttest/CallLog");
  if (log.get() == nullptr) return {};
  jmethodID take = env.GetStaticMethodID(log.get(), "take", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(env.CallStaticObjectMethod(log.get(), take));
  if (env.ExceptionCheck() || text == nullptr) {
    env.ExceptionClear();
    ADD_FAILURE() << "CallLog.take failed";
    return {};
  }
  const char* chars = env.GetStringUTFChars(text, nullptr);
  std::istringstream lines(chars);
  env.ReleaseStringUTFChars(text, chars);
  env.DeleteLocalRef(text);
  std::vector<std::string> calls;
  for (std::string line; std::getline(lines, line);) calls.push_back(line);
  return calls;
}

void setRewardVideoReady(JNIEnv& env, bool ready) {
  TestClass activity(env, "org/quarlex/cpp/AppActivity");
  if (activity.get() == nullptr) return;
  jfieldID field = env.GetStaticFieldID(activity.get(), "rewardVideoReady", "Z");
  env.SetStaticBooleanField(activity.get(), field, ready ? JNI_TRUE : JNI_FALSE);
}

// Java threads alive in the main thread group, where the VM puts the threads it attaches.
jint javaThreadCount(JNIEnv& env) {
  TestClass thread(env, "java/lang/Thread");
  if (thread.get() == nullptr) return -1;
  jmethodID activeCount = env.GetStaticMethodID(thread.get(), "activeCount", "()I");
  const jint count = env.CallStaticIntMethod(thread.get(), activeCount);
  if (!env.ExceptionCheck()) return count;
  env.ExceptionClear();
  return -1;
}

// --- the fixture ------------------------------------------------------------------------------

// An engine app like the other game tests' TestApp, with the JNI host in place of the
// recording one.
class JniHostCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testVm(), nullptr) << "the Java VM did not start:\n" << vmOutput().take();
    vmOutput().take();
    host_ = std::make_unique<engine::JniHostCalls>(testVm());
    app_ = std::make_unique<engine::App>(
        engine::AppServices{renderer_, platform_, store_, *host_, ""});
    takeCalls(env());
  }

  void TearDown() override {
    if (testVm() == nullptr) return;
    EXPECT_FALSE(env().ExceptionCheck()) << "a Java exception was left pending";
    EXPECT_EQ(vmOutput().take(), "") << "the VM's JNI checker complained";
  }

  JNIEnv& env() {
    JNIEnv* env = nullptr;
    testVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    return *env;
  }
  engine::JniHostCalls& host() { return *host_; }
  std::vector<std::string> calls() { return takeCalls(env()); }

 private:
  engine::NullRenderer renderer_;
  engine::NullPlatform platform_;
  engine::KeyValueStore store_;
  std::unique_ptr<engine::JniHostCalls> host_;
  std::unique_ptr<engine::App> app_;
};

using Calls = std::vector<std::string>;

// --- the game's calls -------------------------------------------------------------------------

TEST_F(JniHostCallsTest, HostBridgeMakesTheGamesSixCallsIntoTheJavaHost) {
  setRewardVideoReady(env(), true);
  EXPECT_TRUE(HostBridge::showInterstitial());
  EXPECT_TRUE(HostBridge::hasRewardVideo());
  EXPECT_TRUE(HostBridge::showRewardVideo());
  EXPECT_TRUE(HostBridge::closeApp());
  EXPECT_TRUE(HostBridge::rateGame());
  EXPECT_TRUE(HostBridge::moreGames());
  EXPECT_EQ(calls(), (Calls{"AppActivity.showInterstital", "AppActivity.hasRewardVideo",
                            "AppActivity.showRewardVideo", "AppActivity.closeApp",
                            "GameInfo.rateGame", "GameInfo.moreGames"}));
}

TEST_F(JniHostCallsTest, HasRewardVideoAnswersWhatTheHostSaysAtEachCall) {
  for (const bool ready : {true, false, true}) {
    setRewardVideoReady(env(), ready);
    EXPECT_EQ(HostBridge::hasRewardVideo(), ready);
  }
  EXPECT_EQ(calls().size(), 3u);
}

// --- absent and failing methods ---------------------------------------------------------------

TEST_F(JniHostCallsTest, OnlyStaticMethodsOfTheRightSignatureInALoadableClassAreFound) {
  struct Case {
    const char* classPath;
    const char* name;
    bool returnsBoolean;
    bool found;
    const char* why;
  };
  const Case cases[] = {
      {"roomcode/hosttest/SparseActivity", "closeApp", false, true, "present"},
      {"roomcode/hosttest/SparseActivity", "showInterstital", false, false, "missing"},
      {"roomcode/hosttest/SparseActivity", "hasRewardVideo", true, false, "returns int"},
      {"roomcode/hosttest/SparseActivity", "showRewardVideo", false, false, "not static"},
      {"roomcode/hosttest/MissingActivity", "closeApp", false, false, "no such class"},
      {"roomcode/hosttest/BrokenActivity", "closeApp", false, false, "initialiser throws"},
      {"roomcode/hosttest/BrokenActivity", "closeApp", false, false, "initialiser threw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.classPath) + "." + c.name + ": " + c.why);
    bool answer = false;
    const bool found = c.returnsBoolean ? host().callStaticBoolean(c.classPath, c.name, &answer)
                                        : host().callStaticVoid(c.classPath, c.name);
    EXPECT_EQ(found, c.found);
    EXPECT_FALSE(env().ExceptionCheck()) << "the lookup's exception is cleared";
  }
  EXPECT_EQ(calls(), Calls{"SparseActivity.closeApp"});
}

TEST_F(JniHostCallsTest, AMethodThatThrowsWasCalledButGaveNoAnswer) {
  EXPECT_TRUE(host().callStaticVoid("roomcode/hosttest/ThrowingActivity", "showInterstital"));
  EXPECT_FALSE(env().ExceptionCheck());
  bool answer = true;
  EXPECT_TRUE(
      host().callStaticBoolean("roomcode/hosttest/ThrowingActivity", "hasRewardVideo", &answer));
  EXPECT_FALSE(answer);
  EXPECT_EQ(calls(),
            (Calls{"ThrowingActivity.showInterstital", "ThrowingActivity.hasRewardVideo"}));
}

// --- local references -------------------------------------------------------------------------

// Counts, for the whole VM, the classes FindClass hands out and the local references deleted:
// the VM's JNI function table is swapped for one that counts, through JVMTI, and swapped back
// at the end. Exact on every VM version, unlike the checker's warnings.
class CountedReferences {
 public:
  CountedReferences() {
    if (testVm()->GetEnv(reinterpret_cast<void**>(&jvmti_), JVMTI_VERSION_1_2) != JNI_OK) {
      ADD_FAILURE() << "the test VM offers no JVMTI";
      return;
    }
    jniNativeInterface* table = nullptr;
    if (jvmti_->GetJNIFunctionTable(&table) != JVMTI_ERROR_NONE) {
      ADD_FAILURE() << "cannot read the JNI function table";
      return;
    }
    real() = *table;
    jvmti_->Deallocate(reinterpret_cast<unsigned char*>(table));
    jniNativeInterface counting = real();
    counting.FindClass = &findClass;
    counting.DeleteLocalRef = &deleteLocalRef;
    if (jvmti_->SetJNIFunctionTable(&counting) != JVMTI_ERROR_NONE) ADD_FAILURE() << "cannot count";
    found() = 0;
    deleted() = 0;
  }
  ~CountedReferences() {
    if (jvmti_ != nullptr) jvmti_->SetJNIFunctionTable(&real());
  }
  CountedReferences(const CountedReferences&) = delete;
  CountedReferences& operator=(const CountedReferences&) = delete;

  long stillAlive() const { return found() - deleted(); }
  long classesFound() const { return found(); }

 private:
  static jniNativeInterface& real() {
    static jniNativeInterface table;
    return table;
  }
  static std::atomic<long>& found() {
    static std::atomic<long> count{0};
    return count;
  }
  static std::atomic<long>& deleted() {
    static std::atomic<long> count{0};
    return count;
  }
  static jclass JNICALL findClass(JNIEnv* env, const char* name) {
    jclass found_ = real().FindClass(env, name);
    if (found_ != nullptr) ++found();
    return found_;
  }
  static void JNICALL deleteLocalRef(JNIEnv* env, jobject ref) {
    if (ref != nullptr) ++deleted();
    real().DeleteLocalRef(env, ref);
  }

  jvmtiEnv* jvmti_ = nullptr;
};

TEST_F(JniHostCallsTest, ThousandsOfCallsLeaveNoLocalReferenceBehind) {
  bool answer = false;
  {
    CountedReferences references;
    for (int i = 0; i < 1000; ++i) {
      HostBridge::showInterstitial();
      HostBridge::hasRewardVideo();
      HostBridge::showRewardVideo();
      HostBridge::closeApp();
      HostBridge::rateGame();
      HostBridge::moreGames();
      host().callStaticVoid("roomcode/hosttest/SparseActivity", "showInterstital");
      host().callStaticVoid("roomcode/hosttest/MissingActivity", "closeApp");
      host().callStaticBoolean("roomcode/hosttest/ThrowingActivity", "hasRewardVideo", &answer);
    }
    EXPECT_GE(references.classesFound(), 8000) << "the counting table was not in use";
    EXPECT_EQ(references.stillAlive(), 0);

    // The count sees a reference that is not deleted.
    const jclass leaked = env().FindClass("org/quarlex/cpp/AppActivity");
    EXPECT_EQ(references.stillAlive(), 1);
    env().DeleteLocalRef(leaked);
  }
  EXPECT_EQ(vmOutput().take(), "");
  EXPECT_EQ(calls().size(), 7000u);
}

// --- threads ----------------------------------------------------------------------------------

TEST_F(JniHostCallsTest, AThreadTheVmDidNotStartIsAttachedForItsCallsAndDetachedAtItsEnd) {
  const jint javaThreadsBefore = javaThreadCount(env());
  bool found = false;
  jint attachedAfterTheCall = JNI_EDETACHED;
  std::thread gameThread([&] {
    found = host().callStaticVoid(HostBridge::kActivityClass, HostBridge::kCloseApp);
    JNIEnv* threadEnv = nullptr;
    attachedAfterTheCall = testVm()->GetEnv(reinterpret_cast<void**>(&threadEnv), JNI_VERSION_1_6);
  });
  gameThread.join();
  EXPECT_TRUE(found);
  EXPECT_EQ(attachedAfterTheCall, JNI_OK);
  EXPECT_EQ(calls(), Calls{"AppActivity.closeApp"});
  EXPECT_EQ(javaThreadCount(env()), javaThreadsBefore);
}

}  // namespace
