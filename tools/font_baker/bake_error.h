#pragma once
// The one kind of failure the baker reports: its message says which file is wrong and why, and
// is what the program prints before it gives up.

#include <stdexcept>

namespace roomcode {

struct BakeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace roomcode
