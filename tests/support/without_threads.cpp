#include "support/without_threads.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/captured_errors.h"

namespace testing_support {
namespace {

[[noreturn]] void runChild(const CheckWithoutThreads& check) {
  // The limit binds only a user without the right to pass it: not root.
  const rlimit none{0, 0};
  if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
  if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(11);
  try {
    const CapturedErrors errors;
    _exit(check(errors.lines()));
  } catch (...) {
    _exit(15);
  }
}

}  // namespace

int exitStatusWithoutThreads(const CheckWithoutThreads& check) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) runChild(check);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testing_support
