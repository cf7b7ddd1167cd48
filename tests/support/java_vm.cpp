#include "support/java_vm.h"

#include <vector>

// The VM is never destroyed, and some of what it allocates for itself it keeps no pointer to:
// LeakSanitizer looks past memory that the VM's own code allocated. Every program that starts
// a VM links this file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }

namespace testing_support {

JavaVM* startJavaVm(const std::string& classPath, VmPrinter printer) {
  std::string classPathOption = "-Djava.class.path=" + classPath;
  std::string checkJni = "-Xcheck:jni";
  std::string printHook = "vfprintf";
  std::vector<JavaVMOption> options = {{classPathOption.data(), nullptr},
                                       {checkJni.data(), nullptr}};
  if (printer != nullptr) options.push_back({printHook.data(), reinterpret_cast<void*>(printer)});
  JavaVMInitArgs args{JNI_VERSION_1_6, static_cast<jint>(options.size()), options.data(),
                      JNI_FALSE};
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
  return vm;
}

}  // namespace testing_support
