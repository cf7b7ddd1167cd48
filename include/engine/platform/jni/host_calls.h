#pragma once
// Calls into the phone's host activity: static methods found by class path, method name and
// signature ("org/example/Activity", "closeApp", "()V"), called without arguments.
//
// The sequence is always: look the method up; if that fails, skip the call; otherwise call it;
// then release the class reference the lookup produced. JniHostCalls does this over JNI; a
// test may stand in for it to see the lookups themselves.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A method the host found; `handle` is the host's own reference (a JNI class and method id).
struct StaticMethod {
  std::string classPath;
  std::string name;
  std::string signature;
  std::uintptr_t handle = 0;
};

class HostCalls {
 public:
  virtual ~HostCalls() = default;

  virtual std::optional<StaticMethod> findStaticMethod(std::string_view classPath,
                                                       std::string_view name,
                                                       std::string_view signature) = 0;
  virtual void callVoid(const StaticMethod& method) = 0;
  // Whatever the host answers; false when the method gave no answer.
  virtual bool callBoolean(const StaticMethod& method) = 0;
  virtual void releaseClass(const StaticMethod& method) = 0;

  // The whole sequence for "()V" and "()Z" methods. Return false (and, for callStaticBoolean,
  // leave *answer false) when the method could not be found.
  bool callStaticVoid(std::string_view classPath, std::string_view name);
  bool callStaticBoolean(std::string_view classPath, std::string_view name, bool* answer);
};

}  // namespace engine
