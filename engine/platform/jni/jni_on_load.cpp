// Android calls this when the app's Java side loads the native library, before any game code
// runs: the VM it hands over is the one the host calls go through. Only the Android library
// links this file, and the test that loads that library's entry points into a VM of its own
// (tests/host/android_host_classes_test.cpp); any other program that starts a VM gives the VM
// to JniHostCalls directly.

#include <jni.h>

#include "engine/platform/jni/jni_host_calls.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  engine::setLoadedJavaVm(vm);
  return JNI_VERSION_1_6;
}
