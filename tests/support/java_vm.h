#pragma once
// The Java VM of a host test program. A process can start only one VM, ever, and never
// destroys it; each program starts its own with the classes it tests on its class path.

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace testing_support {

// What the VM prints, in place of its own stdout: a test may read its JNI checker this way.
using VmPrinter = jint(JNICALL*)(std::FILE* stream, const char* format, va_list args);

// Starts the VM with `classPath` and JNI's checks on (-Xcheck:jni), which report a JNI call
// made with an exception pending or one left unchecked. Null when the VM does not start.
JavaVM* startJavaVm(const std::string& classPath, VmPrinter printer = nullptr);

}  // namespace testing_support
