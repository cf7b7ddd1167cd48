#include "engine/platform/jni/host_calls.h"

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

}  // namespace engine
