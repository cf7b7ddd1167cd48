// The app's own host classes (android/app/src/main/java/), compiled here against stand-ins of
// the Android and SDL classes they use (android_stand_ins/), checked against what the native
// side asks of them: every class path, method name and signature the phone's host looks up for
// the game's requests must be found by the phone's own lookup (JniHostCalls,
// GetStaticMethodID), which finds only a static method of exactly that signature, return type
// included.
//
// And the phone's native library as Android drives it: JNI_OnLoad hands it this VM, then
// SDL_main (android/app/jni/roomcode_main.cpp) runs the game over the JNI host, its assets
// read by the relative paths a package holds them under.
//
// A VM of its own, in a program of its own: a process can start only one, and the other
// host-call tests' VM holds test doubles under the same class names.

#include <SDL.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/platform/jni/host_calls.h"
#include "engine/platform/jni/java_host.h"
#include "engine/platform/jni/jni_host_calls.h"
#include "support/captured_sdl_log.h"
#include "support/java_vm.h"
#include "support/test_app.h"

namespace {

using engine::JavaHost;

JavaVM* appVm() {
  static JavaVM* const vm = testing_support::startJavaVm(ROOMCODE_ANDROID_HOST_CLASSES);
  return vm;
}

// Host calls that find every method: they note each lookup and answer nothing.
class LookupRecorder : public engine::HostCalls {
 public:
  struct Lookup {
    std::string classPath;
    std::string name;
    std::string signature;
  };

  std::optional<engine::StaticMethod> findStaticMethod(std::string_view classPath,
                                                       std::string_view name,
                                                       std::string_view signature) override {
    lookups_.push_back({std::string(classPath), std::string(name), std::string(signature)});
    return engine::StaticMethod{lookups_.back().classPath, lookups_.back().name,
                                lookups_.back().signature, 0};
  }
  void callVoid(const engine::StaticMethod&) override {}
  bool callBoolean(const engine::StaticMethod&) override { return false; }
  void releaseClass(const engine::StaticMethod&) override {}

  const std::vector<Lookup>& lookups() const { return lookups_; }

 private:
  std::vector<Lookup> lookups_;
};

// Every lookup the phone's host makes, by making each of the game's requests.
std::vector<LookupRecorder::Lookup> lookupsOfTheGame() {
  LookupRecorder recorder;
  JavaHost host(recorder);
  host.showInterstitial();
  host.hasRewardVideo();
  host.showRewardVideo();
  host.closeApp();
  host.rateGame();
  host.moreGames();
  host.canVibrate();
  host.vibrateKey();
  host.vibrateWrong();
  host.vibrateOpen();
  return recorder.lookups();
}

bool foundOnTheApp(const std::string& classPath, const std::string& name,
                   const std::string& signature) {
  engine::JniHostCalls host(appVm());
  std::optional<engine::StaticMethod> method = host.findStaticMethod(classPath, name, signature);
  if (method) host.releaseClass(*method);
  return method.has_value();
}

TEST(AndroidHostClasses, EveryMethodTheGameCallsIsAStaticMethodOfTheSignatureItAsksFor) {
  ASSERT_NE(appVm(), nullptr) << "the Java VM did not start";
  const std::vector<LookupRecorder::Lookup> lookups = lookupsOfTheGame();
  ASSERT_EQ(lookups.size(), 10u) << "one lookup for each of the game's ten requests";
  for (const LookupRecorder::Lookup& lookup : lookups) {
    SCOPED_TRACE(lookup.classPath + "." + lookup.name + lookup.signature);
    EXPECT_TRUE(foundOnTheApp(lookup.classPath, lookup.name, lookup.signature));
  }
}

// The lookup the check relies on refuses what the game could not call.
TEST(AndroidHostClasses, TheLookupRefusesAnotherReturnTypeAnInstanceMethodAndAMissingOne) {
  ASSERT_NE(appVm(), nullptr) << "the Java VM did not start";
  const std::string activity(JavaHost::kActivityClass);
  struct Case {
    const char* why;
    std::string classPath;
    const char* name;
    const char* signature;
  };
  const Case cases[] = {
      {"returns nothing, asked for a boolean", activity, "closeApp", "()Z"},
      {"returns a boolean, asked for nothing", activity, "hasRewardVideo", "()V"},
      {"an instance method", activity, "presentInterstitial", "()V"},
      {"a method of another name", activity, "showInterstitial", "()V"},
      {"a class that is not there", "org/quarlex/cpp/NoActivity", "closeApp", "()V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(foundOnTheApp(c.classPath, c.name, c.signature));
  }
  EXPECT_TRUE(foundOnTheApp(activity, "setRewardVideoReady", "(Z)V"))
      << "the advert network's own entry is there too";
}

// Without an activity there is no vibrator to ask: the phone answers that it cannot vibrate,
// and a vibration asked for all the same does nothing.
TEST(AndroidHostClasses, WithoutAnActivityThePhoneCannotVibrate) {
  ASSERT_NE(appVm(), nullptr) << "the Java VM did not start";
  engine::JniHostCalls calls(appVm());
  JavaHost host(calls);
  EXPECT_FALSE(host.canVibrate());
  EXPECT_TRUE(host.vibrateKey()) << "taken, and nothing happens";
  EXPECT_TRUE(host.vibrateWrong());
  EXPECT_TRUE(host.vibrateOpen());
}

// --- the display's insets -----------------------------------------------------------------------

extern "C" JNIEXPORT void JNICALL Java_org_quarlex_cpp_AppActivity_safeInsetsChanged(
    JNIEnv* env, jclass activity, jint top, jint right, jint bottom, jint left);

// A phone's report of its insets, as Android hands it to the activity's listener, through the
// activity's own code to the game's window: the notch's and the gesture bar's, the larger of
// the two at each edge; on Android 12 and later an edge moved in further, by the least that
// takes the corner beside it off a rounded corner of the display. An older phone has no rounded
// corners to ask for (the stand-in throws, as the missing method would).
TEST(AndroidHostClasses, TheDisplaysInsetsReachTheGamesWindowClearOfNotchGestureBarAndCorners) {
  struct Case {
    const char* phone;
    int sdk;
    engine::Insets cutout, gestures;  // top, right, bottom, left
    int cornerRadius;                 // 0: square corners
    engine::Insets expected;
  };
  const Case cases[] = {
      {"a notch and a gesture bar", 34, {88, 0, 0, 0}, {40, 0, 48, 30}, 0, {88, 0, 48, 30}},
      // Both edges would take the corner out by 120: the top or bottom does.
      {"corners of 120 and nothing else", 31, {}, {}, 120, {120, 0, 120, 0}},
      // The top left and bottom left corners lie within their circles. At the top right the
      // corner, 0 and 88 in from the edges, is 100.7 from the circle's centre: one pixel from
      // the right takes it in (twelve from the top would). At the bottom right that corner, 1
      // and 48 in, is still cut off: 14 more from the right take it in, not 38 from the bottom.
      {"a notch, a gesture bar and corners of 100",
       34,
       {88, 0, 0, 0},
       {40, 0, 48, 30},
       100,
       {88, 15, 48, 30}},
      {"corners of 120 on Android 11", 30, {}, {}, 120, {}},
      {"a notch on Android 9, which reports no gesture bar",
       28,
       {88, 0, 0, 0},
       {40, 0, 48, 30},
       0,
       {88, 0, 0, 0}},
  };
  ASSERT_NE(appVm(), nullptr) << "the Java VM did not start";
  JNIEnv* env = nullptr;
  ASSERT_EQ(appVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
  jclass activity = env->FindClass("org/quarlex/cpp/AppActivity");
  ASSERT_NE(activity, nullptr);
  // Android finds the library's function by its name; a VM in a test program is told it.
  const JNINativeMethod native{
      const_cast<char*>("safeInsetsChanged"), const_cast<char*>("(IIII)V"),
      reinterpret_cast<void*>(&Java_org_quarlex_cpp_AppActivity_safeInsetsChanged)};
  ASSERT_EQ(env->RegisterNatives(activity, &native, 1), JNI_OK);

  jclass version = env->FindClass("android/os/Build$VERSION");
  jclass insetsClass = env->FindClass("android/graphics/Insets");
  jclass cutoutClass = env->FindClass("android/view/DisplayCutout");
  jclass cornerClass = env->FindClass("android/view/RoundedCorner");
  jclass windowInsetsClass = env->FindClass("android/view/WindowInsets");
  ASSERT_TRUE(version && insetsClass && cutoutClass && cornerClass && windowInsetsClass);
  const jfieldID sdk = env->GetStaticFieldID(version, "SDK_INT", "I");
  ASSERT_NE(sdk, nullptr);
  const jint sdkBefore = env->GetStaticIntField(version, sdk);
  const auto insetsOf = [&](const engine::Insets& edges) {
    jmethodID of = env->GetStaticMethodID(insetsClass, "of", "(IIII)Landroid/graphics/Insets;");
    return env->CallStaticObjectMethod(insetsClass, of, static_cast<jint>(edges.left),
                                       static_cast<jint>(edges.top), static_cast<jint>(edges.right),
                                       static_cast<jint>(edges.bottom));
  };
  const auto cornersOf = [&](int radius) {
    jobjectArray corners = env->NewObjectArray(4, cornerClass, nullptr);
    for (jsize position = 0; position < 4 && radius > 0; ++position) {
      env->SetObjectArrayElement(
          corners, position,
          env->NewObject(cornerClass, env->GetMethodID(cornerClass, "<init>", "(I)V"), radius));
    }
    return corners;
  };
  const jmethodID report =
      env->GetStaticMethodID(activity, "reportSafeInsets", "(Landroid/view/WindowInsets;)V");
  ASSERT_NE(report, nullptr);

  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  std::unique_ptr<engine::SdlBackend> backend = engine::makeSdlBackend();
  ASSERT_TRUE(backend->platform().openView("insets", 1080, 2400));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phone);
    env->SetStaticIntField(version, sdk, c.sdk);
    jobject cutout = env->NewObject(
        cutoutClass, env->GetMethodID(cutoutClass, "<init>", "(Landroid/graphics/Insets;)V"),
        insetsOf(c.cutout));
    jobject reported =
        env->NewObject(windowInsetsClass,
                       env->GetMethodID(windowInsetsClass, "<init>",
                                        "(Landroid/view/DisplayCutout;Landroid/graphics/Insets;"
                                        "[Landroid/view/RoundedCorner;)V"),
                       cutout, insetsOf(c.gestures), cornersOf(c.cornerRadius));
    ASSERT_NE(reported, nullptr);
    env->CallStaticVoidMethod(activity, report, reported);
    if (env->ExceptionCheck()) {
      env->ExceptionDescribe();
      ADD_FAILURE() << "the activity threw";
      continue;
    }
    std::vector<engine::InputEvent> events;
    backend->platform().pollEvents(events);
    EXPECT_EQ(backend->platform().safeInsets(), c.expected);
  }
  env->SetStaticIntField(version, sdk, sdkBefore);
}

// --- the native library ----------------------------------------------------------------------

// The working folder and the per-user folder for one test, given back afterwards.
class PhoneFolders {
 public:
  explicit PhoneFolders(const std::filesystem::path& assets)
      : previousFolder_(std::filesystem::current_path()) {
    std::filesystem::current_path(assets);
    if (const char* previous = std::getenv("XDG_DATA_HOME")) previousDataHome_ = previous;
    setenv("XDG_DATA_HOME", dataHome_.path().c_str(), 1);
  }
  ~PhoneFolders() {
    std::filesystem::current_path(previousFolder_);
    if (previousDataHome_) {
      setenv("XDG_DATA_HOME", previousDataHome_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  PhoneFolders(const PhoneFolders&) = delete;
  PhoneFolders& operator=(const PhoneFolders&) = delete;

 private:
  std::filesystem::path previousFolder_;
  testing_support::TempFolder dataHome_;
  std::optional<std::string> previousDataHome_;
};

TEST(AndroidNativeLibrary, JniOnLoadThenSdlMainStartTheGameFromPackagePathsAndEndOnQuit) {
  ASSERT_NE(appVm(), nullptr) << "the Java VM did not start";
  EXPECT_EQ(JNI_OnLoad(appVm(), nullptr), JNI_VERSION_1_6);
  EXPECT_EQ(engine::loadedJavaVm(), appVm());

  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  // Off the phone, SDL's reader finds a package's relative paths in the working folder: the
  // build's, where the sets lie side by side as the package holds them.
  const PhoneFolders folders(std::filesystem::path(ROOMCODE_BUILT_ASSETS).parent_path());
  // The activity is finished before the game's first frame: SDL queues its quit, which the
  // first turn takes in.
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();

  // The game's lines go to SDL's log, which hands them to the system log on a phone.
  const testing_support::CapturedSdlLog systemLog;
  char name[] = "main";
  char* arguments[] = {name, nullptr};
  EXPECT_EQ(SDL_main(1, arguments), 0);
  EXPECT_EQ(systemLog.applicationLines(), std::vector<testing_support::CapturedSdlLog::Line>{})
      << "every picture and font of the first screen is found";
  EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL stopped with the run";
}

}  // namespace
