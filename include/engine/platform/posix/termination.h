#pragma once
// A request to end the process (SIGTERM, SIGINT) that lets a run end as it would at its own
// end, with its save finished. Without it, a headless run would go on to its end: the audio
// library installs handlers of its own that only queue a quit event, which no headless run
// reads.

namespace engine::posix {

// From now on SIGTERM and SIGINT are noted instead of ending the process. Before any library
// starts: a library that finds the default handler in place puts its own there instead.
void catchTerminationRequests();
// The signal that asked the process to end, or 0.
int terminationRequested();
// Ends the process as `signal` would have, had it not been caught, so that whoever sent it
// sees it did.
[[noreturn]] void endAsRequested(int signal);

}  // namespace engine::posix
