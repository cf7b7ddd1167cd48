#include "engine/platform/jni/jni_host_calls.h"

#include <cassert>
#include <string>

namespace engine {
namespace {

JavaVM* gLoadedVm = nullptr;

// A thread the VM did not start may call Java only once attached, and must detach before it
// ends, or the VM keeps a Java thread for it that nothing can end.
class ThreadAttachment {
 public:
  ThreadAttachment() = default;
  ThreadAttachment(const ThreadAttachment&) = delete;
  ThreadAttachment& operator=(const ThreadAttachment&) = delete;
  ~ThreadAttachment() {
    if (vm_ != nullptr) vm_->DetachCurrentThread();
  }

  JNIEnv* attach(JavaVM& vm) {
    JNIEnv* env = nullptr;
    if (vm.AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    vm_ = &vm;
    return env;
  }

 private:
  JavaVM* vm_ = nullptr;
};

thread_local ThreadAttachment tAttachment;

// True when the last JNI call threw. The exception is cleared: the game reports no failure,
// and JNI allows almost no call while one is pending.
bool threw(JNIEnv& env) {
  if (!env.ExceptionCheck()) return false;
  env.ExceptionClear();
  return true;
}

}  // namespace

JniHostCalls::JniHostCalls(JavaVM* vm) : vm_(vm) {
  assert(vm_ && "JniHostCalls: needs the Java VM the library was loaded into (loadedJavaVm).");
}

JNIEnv* JniHostCalls::env() {
  JNIEnv* env = nullptr;
  const jint status = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (status == JNI_OK) return env;
  return status == JNI_EDETACHED ? tAttachment.attach(*vm_) : nullptr;
}

std::optional<StaticMethod> JniHostCalls::findStaticMethod(std::string_view classPath,
                                                           std::string_view name,
                                                           std::string_view signature) {
  JNIEnv* env = this->env();
  if (env == nullptr) return std::nullopt;
  // JNI takes NUL-terminated strings, which a string_view need not be.
  StaticMethod method{std::string(classPath), std::string(name), std::string(signature), 0};
  jclass classRef = env->FindClass(method.classPath.c_str());
  if (threw(*env) || classRef == nullptr) return std::nullopt;
  // Finding a static method initialises its class, which may throw as well.
  jmethodID methodId =
      env->GetStaticMethodID(classRef, method.name.c_str(), method.signature.c_str());
  if (threw(*env) || methodId == nullptr) {
    env->DeleteLocalRef(classRef);
    return std::nullopt;
  }
  method.handle = keep(Lookup{classRef, methodId, std::this_thread::get_id()});
  return method;
}

void JniHostCalls::callVoid(const StaticMethod& method) {
  const Lookup& lookup = openLookup(method);
  JNIEnv& env = *this->env();
  env.CallStaticVoidMethod(lookup.classRef, lookup.methodId);
  threw(env);
}

bool JniHostCalls::callBoolean(const StaticMethod& method) {
  const Lookup& lookup = openLookup(method);
  JNIEnv& env = *this->env();
  const jboolean answer = env.CallStaticBooleanMethod(lookup.classRef, lookup.methodId);
  return !threw(env) && answer != JNI_FALSE;
}

void JniHostCalls::releaseClass(const StaticMethod& method) {
  Lookup& lookup = openLookup(method);
  env()->DeleteLocalRef(lookup.classRef);
  lookup = Lookup{};
}

std::uintptr_t JniHostCalls::keep(const Lookup& lookup) {
  for (std::size_t i = 0; i < lookups_.size(); ++i) {
    if (lookups_[i].classRef == nullptr) {
      lookups_[i] = lookup;
      return i;
    }
  }
  lookups_.push_back(lookup);
  return lookups_.size() - 1;
}

JniHostCalls::Lookup& JniHostCalls::openLookup(const StaticMethod& method) {
  assert(method.handle < lookups_.size() && lookups_[method.handle].classRef != nullptr &&
         "JniHostCalls: call and release only a method that findStaticMethod returned and that "
         "has not been released yet.");
  Lookup& lookup = lookups_[method.handle];
  assert(lookup.thread == std::this_thread::get_id() &&
         "JniHostCalls: call and release a method on the thread that found it; its class "
         "reference is local to that thread.");
  return lookup;
}

void setLoadedJavaVm(JavaVM* vm) { gLoadedVm = vm; }

JavaVM* loadedJavaVm() { return gLoadedVm; }

}  // namespace engine
