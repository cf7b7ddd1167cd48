// The game's native entry point on the phone. SDL's Java activity loads this library (Android
// calls JNI_OnLoad, which hands the engine the VM) and then calls SDL_main on a Java thread of
// its own, which is the game's thread from then on. The host calls run there: the thread is
// attached to the VM already, and FindClass sees the app's classes, because the thread entered
// native code from a class the app's own class loader loaded.

#include <jni.h>

#include <memory>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/frame_driver.h"
#include "engine/key_value_store.h"
#include "engine/platform/jni/jni_host_calls.h"
#include "engine/platform/posix/posix_store_files.h"
#include "game/start.h"

// SDL's activity looks SDL_main up by name in this library, so it must be exported.
extern "C" JNIEXPORT int SDL_main(int /*argc*/, char* /*argv*/[]) {
  std::unique_ptr<engine::Backend> backend = engine::makeSdlBackend();
  engine::KeyValueStore store(engine::posix::storeFiles(), backend->userDataFolder("RoomCode"));
  store.saveInBackground();
  engine::JniHostCalls host(engine::loadedJavaVm());
  // Relative paths: SDL reads them from the assets packed into the APK.
  std::unique_ptr<engine::App> app = roomcode::startGame({*backend, store, host, ""}, nullptr);
  if (!app) return 1;
  engine::FrameDriver(*app, {.pacing = engine::Pacing::RealTime}).run();
  return 0;
}
