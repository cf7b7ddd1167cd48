#include "engine/platform/posix/termination.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace engine::posix {
namespace {

volatile std::sig_atomic_t requested = 0;

void noteRequest(int signal) { requested = signal; }

}  // namespace

void catchTerminationRequests() {
  struct sigaction action {};
  action.sa_handler = noteRequest;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes resume: the run ends at its next frame, not inside one.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

int terminationRequested() { return requested; }

void endAsRequested(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  _exit(128 + signal);  // only if the signal is blocked
}

}  // namespace engine::posix
