// The app's own host classes (android/app/src/main/java/), compiled here against stand-ins of
// the Android and SDL classes they use (android_stand_ins/), checked against what the native
// side asks of them: every class path, method name and signature the game's host calls look
// up must be found by the phone's own lookup (JniHostCalls, GetStaticMethodID), which finds
// only a static method of exactly that signature, return type included.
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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app.h"
#include "engine/backend/null/null_backend.h"
#include "engine/host_calls.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/platform/jni/jni_host_calls.h"
#include "game/host/host_bridge.h"
#include "support/test_app.h"

// The VM is never destroyed, and some of what it allocates for itself it keeps no pointer to:
// LeakSanitizer looks past memory that the VM's own code allocated.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }

namespace {

using roomcode::HostBridge;

JavaVM* startVm() {
  std::string classPath = "-Djava.class.path=" ROOMCODE_ANDROID_HOST_CLASSES;
  std::string checkJni = "-Xcheck:jni";
  JavaVMOption options[] = {{classPath.data(), nullptr}, {checkJni.data(), nullptr}};
  JavaVMInitArgs args{JNI_VERSION_1_6, static_cast<jint>(std::size(options)), options, JNI_FALSE};
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
  return vm;
}

JavaVM* appVm() {
  static JavaVM* const vm = startVm();
  return vm;
}

// A host that has every method: it notes each lookup the game makes and answers nothing.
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

// Every lookup the game's host calls make, by making each of them.
std::vector<LookupRecorder::Lookup> lookupsOfTheGame() {
  engine::NullRenderer renderer;
  engine::NullPlatform platform;
  engine::KeyValueStore store;
  LookupRecorder recorder;
  engine::App app(engine::AppServices{renderer, platform, store, recorder, ""});
  HostBridge::showInterstitial();
  HostBridge::hasRewardVideo();
  HostBridge::showRewardVideo();
  HostBridge::closeApp();
  HostBridge::rateGame();
  HostBridge::moreGames();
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
  ASSERT_EQ(lookups.size(), 6u) << "one lookup for each of the game's six host calls";
  for (const LookupRecorder::Lookup& lookup : lookups) {
    SCOPED_TRACE(lookup.classPath + "." + lookup.name + lookup.signature);
    EXPECT_TRUE(foundOnTheApp(lookup.classPath, lookup.name, lookup.signature));
  }
}

// The lookup the check relies on refuses what the game could not call.
TEST(AndroidHostClasses, TheLookupRefusesAnotherReturnTypeAnInstanceMethodAndAMissingOne) {
  ASSERT_NE(appVm(), nullptr) << "the Java VM did not start";
  const std::string activity(HostBridge::kActivityClass);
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
  // Off the phone, SDL's reader finds a package's relative paths in the working folder.
  const PhoneFolders folders(ROOMCODE_BUILT_ASSETS);
  std::vector<std::string> errors;
  engine::log::setSink(
      [&errors](engine::log::Level level, std::string_view, std::string_view line) {
        if (level == engine::log::Level::Error) errors.emplace_back(line);
      });
  // The activity is finished before the game's first frame: SDL queues its quit, which the
  // first turn takes in.
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();

  char name[] = "main";
  char* arguments[] = {name, nullptr};
  EXPECT_EQ(SDL_main(1, arguments), 0);
  engine::log::setSink({});
  EXPECT_EQ(errors, std::vector<std::string>{})
      << "every picture and font of the first screen is found";
  EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL stopped with the run";
}

}  // namespace
