#pragma once
// The host calls of the phone: static methods of the app's Java classes, called through JNI.
// This is the one engine header that includes jni.h.
//
// A thread that entered native code from Java gets its local references freed when it
// returns there; the game's thread never returns, and a thread attached from native code
// frees none until it detaches. So every lookup deletes its class reference on release and
// every failed step clears its Java exception: a complete call leaves the thread as it was.

#include <jni.h>

#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/jni/host_calls.h"

namespace engine {

class JniHostCalls : public HostCalls {
 public:
  explicit JniHostCalls(JavaVM* vm);

  // A class that cannot be found, a method that is missing, not static or of another
  // signature, and a class whose initialiser throws all count as "no such method".
  std::optional<StaticMethod> findStaticMethod(std::string_view classPath, std::string_view name,
                                               std::string_view signature) override;
  // A Java exception thrown by the method is cleared: the call gave no answer.
  void callVoid(const StaticMethod& method) override;
  bool callBoolean(const StaticMethod& method) override;
  void releaseClass(const StaticMethod& method) override;

 private:
  struct Lookup {
    jclass classRef = nullptr;
    jmethodID methodId = nullptr;
    std::thread::id thread;
  };

  // Null when this thread cannot be attached to the VM.
  JNIEnv* env();
  std::uintptr_t keep(const Lookup& lookup);
  Lookup& openLookup(const StaticMethod& method);

  JavaVM* vm_;
  // Lookups between find and release; StaticMethod::handle is the index. A released slot
  // has no class and is used again.
  std::vector<Lookup> lookups_;
};

// The VM the native library was loaded into, as JNI_OnLoad hands it over; null before that.
void setLoadedJavaVm(JavaVM* vm);
JavaVM* loadedJavaVm();

}  // namespace engine
