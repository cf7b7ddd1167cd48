#include "engine/host_calls.h"

#include <algorithm>
#include <utility>

namespace engine {

bool HostCalls::callStaticVoid(std::string_view classPath, std::string_view name) {
  std::optional<StaticMethod> method = findStaticMethod(classPath, name, "()V");
  if (!method) return false;
  callVoid(*method);
  releaseClass(*method);
  return true;
}

bool HostCalls::callStaticBoolean(std::string_view classPath, std::string_view name, bool* answer) {
  *answer = false;
  std::optional<StaticMethod> method = findStaticMethod(classPath, name, "()Z");
  if (!method) return false;
  *answer = callBoolean(*method);
  releaseClass(*method);
  return true;
}

void TableHostCalls::addVoidMethod(std::string classPath, std::string name,
                                   std::function<void()> body) {
  removeMethod(classPath, name);
  methods_.push_back(Method{std::move(classPath), std::move(name), "()V", std::move(body), {}});
}

void TableHostCalls::addBooleanMethod(std::string classPath, std::string name,
                                      std::function<bool()> body) {
  removeMethod(classPath, name);
  methods_.push_back(Method{std::move(classPath), std::move(name), "()Z", {}, std::move(body)});
}

void TableHostCalls::removeMethod(std::string_view classPath, std::string_view name) {
  std::erase_if(methods_,
                [&](const Method& m) { return m.classPath == classPath && m.name == name; });
}

std::optional<StaticMethod> TableHostCalls::findStaticMethod(std::string_view classPath,
                                                             std::string_view name,
                                                             std::string_view signature) {
  for (std::size_t i = 0; i < methods_.size(); ++i) {
    const Method& m = methods_[i];
    if (m.classPath == classPath && m.name == name && m.signature == signature) {
      ++openClassReferences_;
      return StaticMethod{m.classPath, m.name, m.signature, i};
    }
  }
  return std::nullopt;
}

void TableHostCalls::callVoid(const StaticMethod& method) {
  calls_.push_back(Call{method.classPath, method.name, method.signature});
  if (method.handle < methods_.size() && methods_[method.handle].voidBody) {
    methods_[method.handle].voidBody();
  }
}

bool TableHostCalls::callBoolean(const StaticMethod& method) {
  calls_.push_back(Call{method.classPath, method.name, method.signature});
  if (method.handle < methods_.size() && methods_[method.handle].booleanBody) {
    return methods_[method.handle].booleanBody();
  }
  return false;
}

void TableHostCalls::releaseClass(const StaticMethod&) { --openClassReferences_; }

int TableHostCalls::callCount(std::string_view name) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                        [name](const Call& c) { return c.name == name; }));
}

}  // namespace engine
