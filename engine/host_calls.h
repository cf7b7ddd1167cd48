#pragma once
// Calls into the host application: static methods found by class path, method name and
// signature ("org/example/Activity", "closeApp", "()V"), called without arguments.
//
// The sequence is always: look the method up; if that fails, skip the call; otherwise call it;
// then release the class reference the lookup produced. A phone host does this over JNI; the
// table host below plays the host on the desktop and in tests.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A method the host found; `handle` is the host's own reference (a JNI class and method id on
// a phone, an index here).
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

// Methods registered as functions. Records every call, so tests can see what the game asked
// for; a method that was never registered (or was removed) is not found.
class TableHostCalls : public HostCalls {
 public:
  struct Call {
    std::string classPath;
    std::string name;
    std::string signature;
    friend bool operator==(const Call&, const Call&) = default;
  };

  void addVoidMethod(std::string classPath, std::string name, std::function<void()> body);
  void addBooleanMethod(std::string classPath, std::string name, std::function<bool()> body);
  void removeMethod(std::string_view classPath, std::string_view name);

  std::optional<StaticMethod> findStaticMethod(std::string_view classPath, std::string_view name,
                                               std::string_view signature) override;
  void callVoid(const StaticMethod& method) override;
  bool callBoolean(const StaticMethod& method) override;
  void releaseClass(const StaticMethod& method) override;

  const std::vector<Call>& calls() const { return calls_; }
  int callCount(std::string_view name) const;
  void clearCalls() { calls_.clear(); }
  // Lookups whose class reference has not been released yet; 0 after every complete call.
  int openClassReferences() const { return openClassReferences_; }

 private:
  struct Method {
    std::string classPath;
    std::string name;
    std::string signature;
    std::function<void()> voidBody;
    std::function<bool()> booleanBody;
  };
  std::vector<Method> methods_;
  std::vector<Call> calls_;
  int openClassReferences_ = 0;
};

}  // namespace engine
