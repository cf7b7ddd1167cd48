// The game's native entry point on the phone. SDL's Java activity loads this library (Android
// calls JNI_OnLoad, which hands the engine the VM) and then calls SDL_main on a Java thread of
// its own, which is the game's thread from then on. The host calls run there: the thread is
// attached to the VM already, and FindClass sees the app's classes, because the thread entered
// native code from a class the app's own class loader loaded.
//
// An activity made again in the same process runs SDL_main again; runOnPhone starts afresh
// each time.

#include <jni.h>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/platform/jni/java_host.h"
#include "engine/platform/jni/jni_host_calls.h"
#include "phone/phone_main.h"

// SDL's activity looks SDL_main up by name in this library, so it must be exported.
extern "C" JNIEXPORT int SDL_main(int /*argc*/, char* /*argv*/[]) {
  engine::JniHostCalls calls(engine::loadedJavaVm());
  engine::JavaHost host(calls);
  return roomcode::runOnPhone({.host = host});
}

// AppActivity.safeInsetsChanged, from the UI thread: queued for the game's thread, or kept for
// its window where SDL has not started yet.
extern "C" JNIEXPORT void JNICALL Java_org_quarlex_cpp_AppActivity_safeInsetsChanged(
    JNIEnv* /*env*/, jclass /*activity*/, jint top, jint right, jint bottom, jint left) {
  engine::pushSafeInsets({static_cast<float>(top), static_cast<float>(right),
                          static_cast<float>(bottom), static_cast<float>(left)});
}
