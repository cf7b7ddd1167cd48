#pragma once
// Runs a check in a child process that can start no thread, to see what a piece of the engine
// does where the system refuses it one (a phone short of them, a container's limit).

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// The check gets the error lines logged so far and returns 0 when everything held, otherwise a
// number of its own from 12 up naming what did not.
using CheckWithoutThreads = std::function<int(const std::vector<std::string>& errors)>;

// The child's exit status: the check's result; 10 or 11 where threads could not be ruled out,
// 15 where the check threw, -1 where the child did not exit.
int exitStatusWithoutThreads(const CheckWithoutThreads& check);

// What a failing status means, for the assertion's message.
inline constexpr const char* kWithoutThreadsStatuses =
    "10, 11: threads could not be ruled out; 15: the check threw; 12-14: see the check";

}  // namespace testing_support
